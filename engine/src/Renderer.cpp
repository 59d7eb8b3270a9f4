// Software rasteriser. Each quad is inverse-mapped: for every target row the span of pixel centres that
// fall inside the quad is solved analytically, then node coordinates step linearly along the span.
// Texels are sampled nearest, clamped to the quad's texture rectangle. All colour arithmetic is 8-bit with
// round-to-nearest, so every path (fast or general, standard or custom program) gives the same bytes.
#include "engine/Renderer.h"

#include "engine/Node.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ENGINE_AVX2 1
#endif

namespace engine {

namespace {

// round(a * b / 255) for a, b in 0..255.
inline uint32_t mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

inline uint8_t toByte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return uint8_t(std::lround(v * 255.f));
}

inline uint32_t factor(BlendFactor f, const uint8_t* s, const uint8_t* d, int k) {
    switch (f) {
    case BlendFactor::ZERO: return 0;
    case BlendFactor::ONE: return 255;
    case BlendFactor::SRC_COLOR: return s[k];
    case BlendFactor::ONE_MINUS_SRC_COLOR: return 255u - s[k];
    case BlendFactor::SRC_ALPHA: return s[3];
    case BlendFactor::ONE_MINUS_SRC_ALPHA: return 255u - s[3];
    case BlendFactor::DST_ALPHA: return d[3];
    case BlendFactor::ONE_MINUS_DST_ALPHA: return 255u - d[3];
    case BlendFactor::DST_COLOR: return d[k];
    case BlendFactor::ONE_MINUS_DST_COLOR: return 255u - d[k];
    }
    return 0;
}

enum class BlendKind { Alpha, Copy, General };

// ZERO / ONE: every channel is (d * 255 + 127) / 255 = d, so such a draw changes no pixel.
bool keepsTarget(const BlendFunc& b) { return b.src == BlendFactor::ZERO && b.dst == BlendFactor::ONE; }

BlendKind classify(const BlendFunc& b) {
    if (b == BlendFunc::ALPHA_NON_PREMULTIPLIED) return BlendKind::Alpha;
    if (b == BlendFunc::DISABLE) return BlendKind::Copy;
    return BlendKind::General;
}

// dst = src * srcFactor + dst * dstFactor, per channel including alpha, clamped to 255.
inline void blendGeneral(uint8_t* d, const uint8_t* s, const BlendFunc& b) {
    uint8_t out[4];
    for (int k = 0; k < 4; ++k) {
        uint32_t v = (s[k] * factor(b.src, s, d, k) + d[k] * factor(b.dst, s, d, k) + 127) / 255;
        out[k] = uint8_t(std::min<uint32_t>(v, 255));
    }
    std::memcpy(d, out, 4);
}

// SRC_ALPHA / ONE_MINUS_SRC_ALPHA, the same arithmetic as blendGeneral: every channel, alpha included,
// is s * a + d * (255 - a), rounded. Two channels per 32-bit lane pair; each 16-bit lane stays below 2^16,
// and (x + 128 + ((x + 128) >> 8)) >> 8 equals (x + 127) / 255 for x up to 255 * 255.
inline void blendAlpha(uint8_t* d, const uint8_t* s) {
    uint32_t sv, dv;
    std::memcpy(&sv, s, 4);
    const uint32_t a = s[3];
    if (a == 255) {
        std::memcpy(d, &sv, 4);
        return;
    }
    if (a == 0) return;
    std::memcpy(&dv, d, 4);
    const uint32_t ia = 255 - a;
    // Byte order in memory is r, g, b, a whatever the host order; lanes pair bytes 0/2 and 1/3.
    uint32_t lo = (sv & 0x00FF00FFu) * a + (dv & 0x00FF00FFu) * ia + 0x00800080u;
    uint32_t hi = ((sv >> 8) & 0x00FF00FFu) * a + ((dv >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    lo = ((lo + ((lo >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    hi = ((hi + ((hi >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t out = lo | (hi << 8);
    std::memcpy(d, &out, 4);
}

#if defined(ENGINE_AVX2)
#define ENGINE_WIDE __attribute__((target("avx2")))
bool hasAvx2();
#endif

// One span of pixel centres inside a quad: target pixels [x0, x1) of a row, node coordinates (u, v) at
// the centre of x0, and their step per pixel.
struct Span {
    uint8_t* row;
    int x0, x1;
    double u, v, du, dv;
    bool sameColumns; // x0, x1 and u are those of every row of the quad (an axis-aligned quad)
};

// Floor and ceiling by integer conversion where a double holds every integer (the library's values, up to
// the sign of a zero, which no caller tells apart); the library beyond.
inline double floorFast(double x) {
    if (std::fabs(x) < 0x1p52) {
        const double t = double(int64_t(x));
        return t > x ? t - 1.0 : t;
    }
    return std::floor(x);
}

inline double ceilFast(double x) {
    if (std::fabs(x) < 0x1p52) {
        const double t = double(int64_t(x));
        return t < x ? t + 1.0 : t;
    }
    return std::ceil(x);
}

// 1 / d where a product with it stays within a few units of the last place of the quotient; NaN (which
// sends quotient() to the division) where d is so large or small that the reciprocal loses precision.
inline double reciprocal(double d) {
    const double r = 1.0 / d;
    const double a = std::fabs(r);
    return a > 0x1p-1000 && a < 0x1p1000 ? r : std::numeric_limits<double>::quiet_NaN();
}

// x / d as far as its floor and ceiling go: x * r (r = reciprocal(d)) lies within 2^-51 of the quotient,
// relatively, so where no integer is nearer to it than 2^-48 both have the same floor and ceiling; else,
// and for tiny, huge or non-finite values, the division itself.
inline double quotient(double x, double d, double r) {
    const double q = x * r;
    const double aq = std::fabs(q);
    if (aq < 0x1p50 && aq > 0x1p-900) {
        const double f = std::fabs(q - double(int64_t(q))); // distance to the integer toward zero, exact
        const double e = aq * 0x1p-48;
        if (f > e && 1.0 - f > e) return q;
    }
    return x / d;
}

// Narrows [lo, hi) (pixel indices) to those i with minV <= p0 + dp * i < maxV; r = reciprocal(dp).
[[gnu::always_inline]] inline void clipAxis(double p0, double dp, double r, double minV, double maxV, double& lo,
                                            double& hi) {
    if (dp == 0.0) {
        if (!(p0 >= minV && p0 < maxV)) hi = lo - 1;
        return;
    }
    double a = quotient(minV - p0, dp, r), b = quotient(maxV - p0, dp, r);
    if (dp > 0) {
        lo = std::max(lo, ceilFast(a));
        hi = std::min(hi, ceilFast(b));
    } else {
        lo = std::max(lo, floorFast(b) + 1.0);
        hi = std::min(hi, floorFast(a) + 1.0);
    }
}

#if defined(ENGINE_AVX2)
// A quad's rows whose spans both axes narrow, with a step along the row on each (a turned quad): u and v at
// the first pixel centre of rows j0 .. j0 + n - 1 and [lo, hi) as the two clipAxis calls leave it, four
// quotients a row in one vector division (whose floors and ceilings the reciprocal's equal wherever it
// serves).
struct TurnedRows {
    double hu, ic, itx, hv, id, ity, ia, ib, w, h, fixedLo, fixedHi;
};

ENGINE_WIDE void clipTurnedRows(const TurnedRows& t, int j0, int n, double* u0, double* v0, double* lo, double* hi) {
    const __m256d limits = _mm256_setr_pd(0.0, t.w, 0.0, t.h), steps = _mm256_setr_pd(t.ia, t.ia, t.ib, t.ib);
    for (int k = 0; k < n; ++k) {
        const double yc = j0 + k + 0.5;
        const double u = t.hu + t.ic * yc + t.itx, v = t.hv + t.id * yc + t.ity;
        const __m256d q = _mm256_div_pd(_mm256_sub_pd(limits, _mm256_setr_pd(u, u, v, v)), steps);
        alignas(32) double up[4], down[4]; // ceilings; floors plus one
        _mm256_store_pd(up, _mm256_ceil_pd(q));
        _mm256_store_pd(down, _mm256_add_pd(_mm256_floor_pd(q), _mm256_set1_pd(1.0)));
        double l = t.fixedLo, r = t.fixedHi;
        // One axis, its quotients at lanes i (the lower limit) and i + 1 (the upper), as clipAxis narrows.
        auto narrow = [&](double step, int i) {
            l = std::max(l, step > 0 ? up[i] : down[i + 1]);
            r = std::min(r, step > 0 ? up[i + 1] : down[i]);
        };
        narrow(t.ia, 0);
        narrow(t.ib, 2);
        u0[k] = u;
        v0[k] = v;
        lo[k] = l;
        hi[k] = r;
    }
}
#endif

// Spans of up to kRows rows, found ahead of drawing them so that a row's set-up does not wait on the
// drawing of the one before it.
struct SpanBatch {
    static constexpr int kRows = 32;
    int count = 0;
    Span s[kRows];
};

// Calls fn(span) for each row of `target` covered by the quad (0,0)-(w,h) under `m` (window coordinates,
// origin bottom-left; pixel centres at half-integers; the quad covers [0,w) x [0,h) in node space).
// Pixel limits [x0, x1) x [y0, y1) of the target (rows counted from the bottom).
struct PixelBox {
    int x0, y0, x1, y1;
};

template <class Fn>
bool forEachSpan(Image& target, const PixelBox& box, const AffineTransform& m, float w, float h, Fn&& fn) {
    if (!(w > 0.f) || !(h > 0.f) || target.empty()) return false;
    double det = double(m.a) * m.d - double(m.b) * m.c;
    if (det == 0.0 || !std::isfinite(det)) return false;
    // Inverse transform in double: node = I * window.
    double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    double itx = (double(m.c) * m.ty - double(m.d) * m.tx) / det;
    double ity = (double(m.b) * m.tx - double(m.a) * m.ty) / det;

    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({0, h}), m.apply({w, h})};
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const auto& c : corners) {
        minX = std::min<double>(minX, c.x);
        maxX = std::max<double>(maxX, c.x);
        minY = std::min<double>(minY, c.y);
        maxY = std::max<double>(maxY, c.y);
    }
    const int W = target.width(), H = target.height();
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return false;
    int colLo = int(std::max<double>(std::max(0, box.x0), std::floor(minX)));
    int colHi = int(std::min<double>(std::min(W, box.x1), std::ceil(maxX)));
    int rowLo = int(std::max<double>(std::max(0, box.y0), std::floor(minY)));
    int rowHi = int(std::min<double>(std::min(H, box.y1), std::ceil(maxY)));
    if (colLo >= colHi || rowLo >= rowHi) return false;

    uint8_t* base = target.data();
    const size_t stride = size_t(W) * 4;
    // Set up once per quad: the steps' reciprocals, and the clip of an axis whose coordinate is the same on
    // every row (ic or id zero, as on an axis-aligned quad: the row's term is a signed zero).
    const double hu = ia * 0.5, hv = ib * 0.5;
    const double ru = reciprocal(ia), rv = reciprocal(ib);
    const bool uFixed = ic == 0.0, vFixed = id == 0.0, vFlat = ib == 0.0;
    double fixedLo = colLo, fixedHi = colHi;
    {
        const double yc = rowLo + 0.5;
        if (uFixed) clipAxis(hu + ic * yc + itx, ia, ru, 0.0, w, fixedLo, fixedHi);
        if (vFixed) clipAxis(hv + id * yc + ity, ib, rv, 0.0, h, fixedLo, fixedHi);
        if (!(fixedLo < fixedHi)) return true;
    }
    SpanBatch batch;
    // Draws the spans found so far: fn.spans(batch) where fn takes a batch, else fn(span) for each.
    auto drain = [&] {
        if constexpr (requires { fn.spans(batch); }) {
            fn.spans(batch);
        } else {
            for (int k = 0; k < batch.count; ++k) fn(batch.s[k]);
        }
        batch.count = 0;
    };
    auto add = [&](int j) -> Span& {
        Span& s = batch.s[batch.count++];
        s.row = base + size_t(H - 1 - j) * stride; // image row 0 is the top
        return s;
    };
    if (uFixed && vFlat) {
        // Every row has the same columns and u (the terms of the row are signed zeros): only v, tested
        // against the quad's extent, and the row change.
        Span same;
        same.x0 = int(fixedLo);
        same.x1 = int(fixedHi);
        same.u = hu + ic * (rowLo + 0.5) + itx + ia * same.x0;
        same.du = ia;
        same.dv = ib;
        same.sameColumns = true;
        for (int k = 0, n = std::min(SpanBatch::kRows, rowHi - rowLo); k < n; ++k) batch.s[k] = same;
        for (int j = rowLo; j < rowHi; ++j) {
            const double v0 = hv + id * (j + 0.5) + ity;
            if (!(v0 >= 0.0 && v0 < h)) continue;
            add(j).v = v0 + ib * same.x0; // the rest as filled in
            if (batch.count == SpanBatch::kRows) drain();
        }
        drain();
        return true;
    }
#if defined(ENGINE_AVX2)
    if (!uFixed && !vFixed && ia != 0.0 && ib != 0.0 && hasAvx2()) {
        const TurnedRows turned{hu, ic, itx, hv, id, ity, ia, ib, w, h, fixedLo, fixedHi};
        for (int j0 = rowLo; j0 < rowHi; j0 += SpanBatch::kRows) {
            const int n = std::min(SpanBatch::kRows, rowHi - j0);
            double u0[SpanBatch::kRows], v0[SpanBatch::kRows], lo[SpanBatch::kRows], hi[SpanBatch::kRows];
            clipTurnedRows(turned, j0, n, u0, v0, lo, hi);
            for (int k = 0; k < n; ++k) {
                if (!(lo[k] < hi[k])) continue;
                Span& s = add(j0 + k);
                s.x0 = int(lo[k]);
                s.x1 = int(hi[k]);
                s.u = u0[k] + ia * s.x0;
                s.v = v0[k] + ib * s.x0;
                s.du = ia;
                s.dv = ib;
                s.sameColumns = false;
            }
            drain();
        }
        return true;
    }
#endif
    for (int j = rowLo; j < rowHi; ++j) {
        double yc = j + 0.5;
        // Node coordinates at pixel centre x = i + 0.5: u = u0 + ia * i, v = v0 + ib * i.
        double u0 = hu + ic * yc + itx;
        double v0 = hv + id * yc + ity;
        double lo = fixedLo, hi = fixedHi;
        if (!uFixed) clipAxis(u0, ia, ru, 0.0, w, lo, hi);
        if (vFlat) {
            if (!(v0 >= 0.0 && v0 < h)) continue; // clipAxis with no step along the row
        } else if (!vFixed) {
            clipAxis(v0, ib, rv, 0.0, h, lo, hi);
        }
        if (!(lo < hi)) continue;
        Span& s = add(j);
        s.x0 = int(lo);
        s.x1 = int(hi);
        s.u = u0 + ia * s.x0;
        s.v = v0 + ib * s.x0;
        s.du = ia;
        s.dv = ib;
        s.sameColumns = false;
        if (batch.count == SpanBatch::kRows) drain();
    }
    drain();
    return true;
}

constexpr int kFrac = 32;
constexpr double kOne = double(int64_t(1) << kFrac);

// Clamped so that absurd steps (a quad squeezed to nothing) cannot overflow; such spans are one pixel.
inline int64_t toFixed(double v) {
    double f = floorFast(v * kOne);
    constexpr double kLimit = 4.0e18;
    if (!(f > -kLimit)) return int64_t(-kLimit);
    if (f > kLimit) return int64_t(kLimit);
    return int64_t(f);
}

inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Maps node coordinates to texel coordinates: tx = A u + B v + C, ty = D u + E v + F.
struct TexMap {
    double A, B, C, D, E, F;
};

TexMap makeTexMap(const Renderer::TexturedQuad& q) {
    const double w = q.size.width, h = q.size.height;
    const double rx = q.texRect.origin.x, ry = q.texRect.origin.y;
    const double rw = q.texRect.size.width, rh = q.texRect.size.height;
    // Upright frame coordinates, origin top-left: ox = pu * u + qu, oy = pv * v + qv.
    double pu = rw / w, qu = 0.0;
    if (q.flipX) {
        pu = -pu;
        qu = rw;
    }
    double pv = -rh / h, qv = rh;
    if (q.flipY) {
        pv = -pv;
        qv = 0.0;
    }
    if (!q.rotated) return {pu, 0.0, rx + qu, 0.0, pv, ry + qv};
    // Stored rotated 90 degrees clockwise: upright (ox, oy) sits at (rh - oy, ox) in the sheet.
    return {0.0, -pv, rx + rh - qv, pu, 0.0, ry + qu};
}

// Texel bounds of the quad's rectangle, within the texture.
struct TexBounds {
    int x0, y0, x1, y1; // inclusive
};

TexBounds makeBounds(const Renderer::TexturedQuad& q, const Image& img) {
    double rw = q.rotated ? q.texRect.size.height : q.texRect.size.width;
    double rh = q.rotated ? q.texRect.size.width : q.texRect.size.height;
    int x0 = int(std::floor(q.texRect.origin.x)), y0 = int(std::floor(q.texRect.origin.y));
    int x1 = int(std::ceil(q.texRect.origin.x + rw)) - 1, y1 = int(std::ceil(q.texRect.origin.y + rh)) - 1;
    x0 = clampi(x0, 0, img.width() - 1);
    y0 = clampi(y0, 0, img.height() - 1);
    x1 = clampi(x1, x0, img.width() - 1);
    y1 = clampi(y1, y0, img.height() - 1);
    return {x0, y0, x1, y1};
}

// Rows of pixels. SSE2 versions handle four pixels at a time with 16-bit lanes and the same rounding as
// the scalar code ((x + 128 + ((x + 128) >> 8)) >> 8 == (x + 127) / 255), so results never differ.
#if defined(__SSE2__)
inline __m128i div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Broadcasts each pixel's alpha lane over its four lanes (two pixels of 16-bit lanes).
inline __m128i alphaLanes(__m128i px) {
    px = _mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(px, _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i blend2(__m128i s, __m128i d) {
    const __m128i a = alphaLanes(s);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}
#endif

#if defined(ENGINE_AVX2)
// Lanes [0, n) of eight set, for the last pixels of a row (n below 8); masked loads and stores leave the
// memory of the other lanes untouched, so a row ends where it ends without a scalar tail.
ENGINE_WIDE inline __m256i firstLanes(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

ENGINE_WIDE inline __m256i loadFirst(const uint8_t* p, __m256i lanes) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
}

ENGINE_WIDE inline void storeFirst(uint8_t* p, __m256i lanes, __m256i v) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanes, v);
}

// x / 255 rounded, for 16-bit lanes x already holding the rounding term 128: (x + (x >> 8)) >> 8.
ENGINE_WIDE inline __m256i divideLanes(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Eight pixels of blendAlpha, as bytes: s * a + d * (255 - a) + 128 per channel, alpha included, then
// divided as div255 does. The sums come from one multiply-add of byte pairs: weights (a, 255 - a), unsigned,
// against (s - 128, d - 128), signed, whose sum lies within +-32640; adding 128 * 255 + 128 (32768, in
// 16-bit lanes that wrap) makes it the sum with the rounding term, at most 65153.
ENGINE_WIDE inline __m256i blendPixels(__m256i sv, __m256i dv) {
    const __m256i bias = _mm256_set1_epi8(char(0x80));
    const __m256i sb = _mm256_xor_si256(sv, bias), db = _mm256_xor_si256(dv, bias);
    const __m256i lo = _mm256_unpacklo_epi8(sb, db), hi = _mm256_unpackhi_epi8(sb, db);
    // Each pixel's alpha in both bytes of its four channels' pairs, the second byte then 255 - a.
    const __m256i alphaLo = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3, 3, 3, 7,
                                             7, 7, 7, 7, 7, 7, 7);
    const __m256i alphaHi = _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15, 11, 11, 11,
                                             11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
    const __m256i second = _mm256_set1_epi16(short(0xFF00));
    const __m256i wLo = _mm256_xor_si256(_mm256_shuffle_epi8(sv, alphaLo), second);
    const __m256i wHi = _mm256_xor_si256(_mm256_shuffle_epi8(sv, alphaHi), second);
    const __m256i round = _mm256_set1_epi16(short(0x8000));
    return _mm256_packus_epi16(divideLanes(_mm256_add_epi16(_mm256_maddubs_epi16(wLo, lo), round)),
                               divideLanes(_mm256_add_epi16(_mm256_maddubs_epi16(wHi, hi), round)));
}

// Eight pixels of blendAlphaRow: all clear left as they are, all opaque copied, else each blended (the
// same bytes whichever way a pixel goes).
ENGINE_WIDE inline void blend8(uint8_t* d, __m256i sv) {
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    if (_mm256_testz_si256(sv, alphaMask)) return;
    __m256i* p = reinterpret_cast<__m256i*>(d);
    if (_mm256_testc_si256(sv, alphaMask)) { // every alpha byte 255
        _mm256_storeu_si256(p, sv);
        return;
    }
    _mm256_storeu_si256(p, blendPixels(sv, _mm256_loadu_si256(p)));
}

// blend8 of the pixels in `lanes` alone.
ENGINE_WIDE inline void blendFirst(uint8_t* d, __m256i sv, __m256i lanes) {
    if (_mm256_testz_si256(sv, _mm256_and_si256(lanes, _mm256_set1_epi32(int(0xFF000000u))))) return;
    storeFirst(d, lanes, blendPixels(sv, loadFirst(d, lanes)));
}

// mul255 of sixteen 16-bit lanes by the tint's.
ENGINE_WIDE inline __m256i tintLanes(__m256i s16, __m256i t) {
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(s16, t), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// The tint in 16-bit lanes, channel by channel over four pixels.
ENGINE_WIDE inline __m256i tintVector(const uint8_t tint[4]) {
    const short t0 = tint[0], t1 = tint[1], t2 = tint[2], t3 = tint[3];
    return _mm256_setr_epi16(t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3);
}

// Eight texels of tintRow, as bytes.
ENGINE_WIDE inline __m256i tintPixels(__m256i sv, __m256i t) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(tintLanes(_mm256_unpacklo_epi8(sv, zero), t),
                               tintLanes(_mm256_unpackhi_epi8(sv, zero), t));
}

// Texel sources of a row for wideRow: next() gives the following eight texels, rest(r) the following r
// (below 8) in the first lanes.
struct ForwardTexels { // s[i]
    const uint8_t* s;
    ENGINE_WIDE __m256i next() {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        s += 32;
        return v;
    }
    ENGINE_WIDE __m256i rest(int r) { return loadFirst(s, firstLanes(r)); }
};

struct ReverseTexels { // a flipped row: pixel i reads the texel i places before `last`
    const uint8_t* last;
    ENGINE_WIDE static __m256i reversed(__m256i v) {
        return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    }
    ENGINE_WIDE __m256i next() {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(last - 28));
        last -= 32;
        return reversed(v);
    }
    // The r texels down from `last` are the last r lanes of the eight ending there.
    ENGINE_WIDE __m256i rest(int r) {
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(7 - r));
        return reversed(loadFirst(last - 28, lanes));
    }
};

// Whole rows over a source, eight pixels at a time and the last ones masked: the texels tinted (Tinted),
// then blended as blendAlphaRow (Blend) or stored as they are.
template <bool Tinted, bool Blend, class Source>
[[gnu::always_inline]] ENGINE_WIDE inline void wideRow(uint8_t* d, Source src, int n, __m256i tint) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i sv = src.next();
        if constexpr (Tinted) sv = tintPixels(sv, tint);
        if constexpr (Blend) blend8(d + size_t(i) * 4, sv);
        else _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + size_t(i) * 4), sv);
    }
    if (i == n) return;
    const __m256i lanes = firstLanes(n - i);
    __m256i sv = src.rest(n - i);
    if constexpr (Tinted) sv = tintPixels(sv, tint);
    if constexpr (Blend) blendFirst(d + size_t(i) * 4, sv, lanes);
    else storeFirst(d + size_t(i) * 4, lanes, sv);
}

ENGINE_WIDE int blendAlphaAvx2(uint8_t* d, const uint8_t* s, int n) {
    wideRow<false, true>(d, ForwardTexels{s}, n, _mm256_setzero_si256());
    return n;
}

// tintRow and blendAlphaRow in one pass.
ENGINE_WIDE int tintBlendAlphaAvx2(uint8_t* d, const uint8_t* s, int n, const uint8_t tint[4]) {
    wideRow<true, true>(d, ForwardTexels{s}, n, tintVector(tint));
    return n;
}
#endif

void blendAlphaRow(uint8_t* d, const uint8_t* s, int n) {
    int i = 0;
#if defined(ENGINE_AVX2)
    if (hasAvx2()) i = blendAlphaAvx2(d, s, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    // A run of four equal translucent texels (a flat veil): s * a and 255 - a are the same for all four and
    // are kept while the run lasts, leaving d * (255 - a) per pixel. The same sum and rounding as blend2.
    __m128i flat = zero, flatSa = zero, flatIa = zero;
    bool flatReady = false;
    auto flatBlend = [&](uint8_t* px) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        const __m128i lo = div255(_mm_add_epi16(flatSa, _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), flatIa)));
        const __m128i hi = div255(_mm_add_epi16(flatSa, _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), flatIa)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_packus_epi16(lo, hi));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size_t(i) * 4));
        if (flatReady && _mm_movemask_epi8(_mm_cmpeq_epi32(sv, flat)) == 0xFFFF) {
            flatBlend(d + size_t(i) * 4);
            continue;
        }
        const __m128i am = _mm_and_si128(sv, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(am, zero)) == 0xFFFF) continue; // all transparent
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(am, alphaMask)) == 0xFFFF) {    // all opaque
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(i) * 4), sv);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sv, _mm_shuffle_epi32(sv, 0))) == 0xFFFF) {
            flat = sv;
            const __m128i s16 = _mm_unpacklo_epi8(sv, zero);
            const __m128i a = alphaLanes(s16);
            flatSa = _mm_mullo_epi16(s16, a);
            flatIa = _mm_sub_epi16(_mm_set1_epi16(255), a);
            flatReady = true;
            flatBlend(d + size_t(i) * 4);
            continue;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + size_t(i) * 4));
        const __m128i lo = blend2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = blend2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(i) * 4), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) blendAlpha(d + size_t(i) * 4, s + size_t(i) * 4);
}

// SRC_ALPHA / ONE_MINUS_SRC_ALPHA of one colour `c` over n pixels: blendAlpha's arithmetic with the
// colour's products computed once. Eight pixels at a time where the processor has AVX2, else four.
#if defined(ENGINE_AVX2)
// div255(sa + d * ia) over sixteen 16-bit lanes, sa holding the rounding term.
ENGINE_WIDE inline __m256i blendConstLanes(__m256i d16, __m256i sa, __m256i ia) {
    const __m256i x = _mm256_add_epi16(sa, _mm256_mullo_epi16(d16, ia));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

ENGINE_WIDE inline __m256i blendConstPixels(__m256i dv, __m256i sa, __m256i ia) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(blendConstLanes(_mm256_unpacklo_epi8(dv, zero), sa, ia),
                               blendConstLanes(_mm256_unpackhi_epi8(dv, zero), sa, ia));
}

ENGINE_WIDE int blendConstAvx2(uint8_t* d, const uint8_t c[4], int n) {
    const int a = c[3];
    // c * a + 128 per channel (the rounding term of div255 folded in) and 255 - a, in 16-bit lanes.
    const short s0 = short(c[0] * a + 128), s1 = short(c[1] * a + 128), s2 = short(c[2] * a + 128),
                s3 = short(c[3] * a + 128);
    const __m256i sa = _mm256_setr_epi16(s0, s1, s2, s3, s0, s1, s2, s3, s0, s1, s2, s3, s0, s1, s2, s3);
    const __m256i ia = _mm256_set1_epi16(short(255 - a));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(d + size_t(i) * 4);
        _mm256_storeu_si256(p, blendConstPixels(_mm256_loadu_si256(p), sa, ia));
    }
    if (i < n) {
        const __m256i lanes = firstLanes(n - i);
        storeFirst(d + size_t(i) * 4, lanes, blendConstPixels(loadFirst(d + size_t(i) * 4, lanes), sa, ia));
    }
    return n;
}

// -1 until first asked; then 1 where AVX2 rows are drawn.
int g_wide = -1;

bool hasAvx2() {
    if (g_wide < 0) g_wide = __builtin_cpu_supports("avx2") ? 1 : 0;
    return g_wide == 1;
}
#endif

void blendConstRow(uint8_t* d, const uint8_t c[4], int n) {
    if (c[3] == 0) return;
    if (c[3] == 255) {
        for (int i = 0; i < n; ++i) std::memcpy(d + size_t(i) * 4, c, 4);
        return;
    }
    int i = 0;
#if defined(ENGINE_AVX2)
    if (hasAvx2()) i = blendConstAvx2(d, c, n);
#endif
#if defined(__SSE2__)
    if (i + 4 <= n) {
        const __m128i zero = _mm_setzero_si128();
        const int a = c[3];
        const __m128i sa =
            _mm_setr_epi16(short(c[0] * a + 128), short(c[1] * a + 128), short(c[2] * a + 128), short(c[3] * a + 128),
                           short(c[0] * a + 128), short(c[1] * a + 128), short(c[2] * a + 128), short(c[3] * a + 128));
        const __m128i ia = _mm_set1_epi16(short(255 - a));
        auto half = [&](__m128i d16) {
            const __m128i x = _mm_add_epi16(sa, _mm_mullo_epi16(d16, ia));
            return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        };
        for (; i + 4 <= n; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(d + size_t(i) * 4);
            const __m128i dv = _mm_loadu_si128(p);
            _mm_storeu_si128(p, _mm_packus_epi16(half(_mm_unpacklo_epi8(dv, zero)), half(_mm_unpackhi_epi8(dv, zero))));
        }
    }
#endif
    for (; i < n; ++i) blendAlpha(d + size_t(i) * 4, c);
}

void tintRow(uint8_t* out, const uint8_t* s, int n, const uint8_t tint[4]) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_setr_epi16(tint[0], tint[1], tint[2], tint[3], tint[0], tint[1], tint[2], tint[3]);
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size_t(i) * 4));
        const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), t));
        const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), t));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * 4), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        for (int k = 0; k < 4; ++k) out[size_t(i) * 4 + k] = uint8_t(mul255(s[size_t(i) * 4 + k], tint[k]));
}

// blendAlphaRow over the tinted texels (tintRow's bytes), without storing them where AVX2 serves.
void tintBlendAlphaRow(uint8_t* d, const uint8_t* s, int n, const uint8_t tint[4]) {
    int i = 0;
#if defined(ENGINE_AVX2)
    if (hasAvx2()) i = tintBlendAlphaAvx2(d, s, n, tint);
#endif
    alignas(16) uint8_t tinted[16 * 4];
    for (; i < n; i += 16) {
        const int m = std::min(16, n - i);
        tintRow(tinted, s + size_t(i) * 4, m, tint);
        blendAlphaRow(d + size_t(i) * 4, tinted, m);
    }
}

template <BlendKind K> void blendRow(uint8_t* d, const uint8_t* s, int n, const BlendFunc& blend) {
    if constexpr (K == BlendKind::Alpha) {
        blendAlphaRow(d, s, n);
    } else if constexpr (K == BlendKind::Copy) {
        std::memcpy(d, s, size_t(n) * 4);
    } else {
        for (int i = 0; i < n; ++i) blendGeneral(d + size_t(i) * 4, s + size_t(i) * 4, blend);
    }
}

constexpr int kChunk = 64;

// out[i] = the pixel i places before `last` (a flipped row read right to left), four pixels at a time.
inline void reverseRow(uint8_t* out, const uint8_t* last, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last - ptrdiff_t(i + 3) * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * 4),
                         _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)));
    }
#endif
    for (; i < n; ++i) std::memcpy(out + size_t(i) * 4, last - ptrdiff_t(i) * 4, 4);
}

// One upright row of an alpha-blended quad drawn run by run from the texture's runs (see PixelRuns): n
// pixels from texel ix0 of the row `texRow` (texture row iy), stepping by `step` (1, or -1 when flipped).
// CLEAR runs are skipped, OPAQUE ones copied, FLAT ones blended as one colour; the bytes are blendAlphaRow's
// over the (tinted) texels.
template <bool Tinted>
void alphaRowByRuns(uint8_t* d, const uint8_t* texRow, const PixelRuns& pr, int iy, int ix0, int step, int n,
                    const uint8_t tint[4], uint8_t* buf) {
    using Kind = PixelRuns::Kind;
    const int lo = step > 0 ? ix0 : ix0 - n + 1, hi = step > 0 ? ix0 + n : ix0 + 1; // texels [lo, hi)
    const PixelRuns::Run* r = pr.runs.data() + pr.rowStart[size_t(iy)];
    const PixelRuns::Run* end = pr.runs.data() + pr.rowStart[size_t(iy) + 1];
    for (; r != end; ++r) {
        const int a = std::max(r->x0, lo), b = std::min(r->x1, hi);
        if (a >= b) continue;
        const int len = b - a;
        uint8_t* out = d + size_t(step > 0 ? a - ix0 : ix0 - (b - 1)) * 4;
        switch (r->kind) {
        case Kind::CLEAR: break; // tinted or not, alpha stays 0
        case Kind::FLAT: {
            uint8_t c[4];
            for (int k = 0; k < 4; ++k) c[k] = Tinted ? uint8_t(mul255(r->pixel[k], tint[k])) : r->pixel[k];
            blendConstRow(out, c, len);
            break;
        }
        case Kind::OPAQUE:
            if constexpr (!Tinted) {
                if (step > 0) std::memcpy(out, texRow + size_t(a) * 4, size_t(len) * 4);
                else reverseRow(out, texRow + size_t(b - 1) * 4, len);
                break;
            }
            [[fallthrough]];
        case Kind::MIXED:
            for (int done = 0; done < len; done += kChunk) {
                const int m = std::min(kChunk, len - done);
                const uint8_t* src = buf;
                if (step > 0) src = texRow + size_t(a + done) * 4;
                else reverseRow(buf, texRow + size_t(b - 1 - done) * 4, m);
                if constexpr (Tinted) tintBlendAlphaRow(out + size_t(done) * 4, src, m, tint);
                else blendAlphaRow(out + size_t(done) * 4, src, m);
            }
            break;
        }
    }
}

// Texels of n pixels stepping from (fx, fy) by (dfx, dfy) in fixed point, each clamped to the quad's texel
// bounds. Where the first and the last texel lie inside the bounds every one between does (the steps are
// linear), so the clamps go; with AVX2, eight texels are fetched at a time by one gather, clamped lane by
// lane.
constexpr int64_t kSmallStep = int64_t(1) << 44;

// Steps and starts this small keep every position of a run (up to 2^16 pixels) far from overflow.
inline bool smallSteps(int64_t fx, int64_t fy, int64_t dfx, int64_t dfy) {
    return dfx > -kSmallStep && dfx < kSmallStep && dfy > -kSmallStep && dfy < kSmallStep && fx > -kSmallStep &&
           fx < kSmallStep && fy > -kSmallStep && fy < kSmallStep;
}

#if defined(ENGINE_AVX2)
// Whether texel (x1, y1) of a texture `width` wide has an index a 32-bit gather lane holds.
inline bool gatherReaches(const TexBounds& tb, int width) {
    return int64_t(tb.y1) * width + tb.x1 < (int64_t(1) << 31);
}

// The steps of sampled texels along a row, dfx and dfy a pixel in fixed point, and each gather lane's
// offset from the row's first position: lanes hold pixels (0, 1, 4, 5) and (2, 3, 6, 7), whose high halves
// (the texel indices) then interleave into pixels 0..7 in order. Found once per quad.
struct GatherSteps {
    int64_t dfx = 0, dfy = 0;
    alignas(32) int64_t x0[4] = {}, x1[4] = {}, y0[4] = {}, y1[4] = {};
    GatherSteps() = default;
    GatherSteps(int64_t dx, int64_t dy) : dfx(dx), dfy(dy) {
        constexpr int first[4] = {0, 1, 4, 5};
        for (int k = 0; k < 4; ++k) {
            x0[k] = first[k] * dx;
            x1[k] = (first[k] + 2) * dx;
            y0[k] = first[k] * dy;
            y1[k] = (first[k] + 2) * dy;
        }
    }
};

// A wideRow source of sampled texels: pixel i reads texel (fx + i * dfx, fy + i * dfy) >> kFrac, clamped.
struct GatherTexels {
    const int* tex;
    __m256i x0, x1, y0, y1, stepX, stepY, width, xLo, xHi, yLo, yHi;
    ENGINE_WIDE static __m256i at(int64_t f, const int64_t* lanes) {
        return _mm256_add_epi64(_mm256_set1_epi64x(f), _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes)));
    }
    ENGINE_WIDE GatherTexels(const uint8_t* t, int w, const TexBounds& tb, int64_t fx, int64_t fy, const GatherSteps& g)
        : tex(reinterpret_cast<const int*>(t)), x0(at(fx, g.x0)), x1(at(fx, g.x1)), y0(at(fy, g.y0)), y1(at(fy, g.y1)),
          stepX(_mm256_set1_epi64x(8 * g.dfx)), stepY(_mm256_set1_epi64x(8 * g.dfy)), width(_mm256_set1_epi32(w)),
          xLo(_mm256_set1_epi32(tb.x0)), xHi(_mm256_set1_epi32(tb.x1)), yLo(_mm256_set1_epi32(tb.y0)),
          yHi(_mm256_set1_epi32(tb.y1)) {}
    ENGINE_WIDE __m256i next() {
        __m256i ix = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(x0), _mm256_castsi256_ps(x1), _MM_SHUFFLE(3, 1, 3, 1)));
        __m256i iy = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(y0), _mm256_castsi256_ps(y1), _MM_SHUFFLE(3, 1, 3, 1)));
        ix = _mm256_min_epi32(_mm256_max_epi32(ix, xLo), xHi);
        iy = _mm256_min_epi32(_mm256_max_epi32(iy, yLo), yHi);
        x0 = _mm256_add_epi64(x0, stepX);
        x1 = _mm256_add_epi64(x1, stepX);
        y0 = _mm256_add_epi64(y0, stepY);
        y1 = _mm256_add_epi64(y1, stepY);
        return _mm256_i32gather_epi32(tex, _mm256_add_epi32(_mm256_mullo_epi32(iy, width), ix), 4);
    }
    // Every lane's texel lies inside the bounds, so the lanes past the row are read and dropped.
    ENGINE_WIDE __m256i rest(int) { return next(); }
};

ENGINE_WIDE void gatherAvx2(uint8_t* out, const uint8_t* tex, int width, const TexBounds& tb, int64_t fx, int64_t fy,
                            int64_t dfx, int64_t dfy, int n) {
    wideRow<false, false>(out, GatherTexels(tex, width, tb, fx, fy, GatherSteps(dfx, dfy)), n, _mm256_setzero_si256());
}
#endif

void sampleTexels(uint8_t* out, const uint8_t* tex, size_t tstride, const TexBounds& tb, int64_t fx, int64_t fy,
                  int64_t dfx, int64_t dfy, int n) {
    const bool small = smallSteps(fx, fy, dfx, dfy);
#if defined(ENGINE_AVX2)
    if (small && hasAvx2() && gatherReaches(tb, int(tstride / 4))) {
        gatherAvx2(out, tex, int(tstride / 4), tb, fx, fy, dfx, dfy, n);
        return;
    }
#endif
    if (small && n > 0) {
        const int64_t lastX = fx + dfx * (n - 1), lastY = fy + dfy * (n - 1);
        const int ax = int(fx >> kFrac), bx = int(lastX >> kFrac), ay = int(fy >> kFrac), by = int(lastY >> kFrac);
        if (std::min(ax, bx) >= tb.x0 && std::max(ax, bx) <= tb.x1 && std::min(ay, by) >= tb.y0 &&
            std::max(ay, by) <= tb.y1) {
            for (int i = 0; i < n; ++i, fx += dfx, fy += dfy)
                std::memcpy(out + size_t(i) * 4, tex + size_t(fy >> kFrac) * tstride + size_t(fx >> kFrac) * 4, 4);
            return;
        }
    }
    for (int i = 0; i < n; ++i, fx += dfx, fy += dfy) {
        const int ix = clampi(int(fx >> kFrac), tb.x0, tb.x1);
        const int iy = clampi(int(fy >> kFrac), tb.y0, tb.y1);
        std::memcpy(out + size_t(i) * 4, tex + size_t(iy) * tstride + size_t(ix) * 4, 4);
    }
}

#if defined(ENGINE_AVX2)
// alphaRowByRuns with AVX2 rows: texels read forward or backward straight into the blend, no buffer.
template <bool Tinted>
ENGINE_WIDE void alphaRowByRunsWide(uint8_t* d, const uint8_t* texRow, const PixelRuns& pr, int iy, int ix0, int step,
                                    int n, const uint8_t tint[4]) {
    using Kind = PixelRuns::Kind;
    const __m256i tintLanes = tintVector(tint);
    const int lo = step > 0 ? ix0 : ix0 - n + 1, hi = step > 0 ? ix0 + n : ix0 + 1; // texels [lo, hi)
    const PixelRuns::Run* r = pr.runs.data() + pr.rowStart[size_t(iy)];
    const PixelRuns::Run* end = pr.runs.data() + pr.rowStart[size_t(iy) + 1];
    for (; r != end; ++r) {
        const int a = std::max(r->x0, lo), b = std::min(r->x1, hi);
        if (a >= b || r->kind == Kind::CLEAR) continue; // tinted or not, a clear texel's alpha stays 0
        const int len = b - a;
        uint8_t* out = d + size_t(step > 0 ? a - ix0 : ix0 - (b - 1)) * 4;
        if (r->kind == Kind::FLAT) {
            uint8_t c[4];
            for (int k = 0; k < 4; ++k) c[k] = Tinted ? uint8_t(mul255(r->pixel[k], tint[k])) : r->pixel[k];
            blendConstRow(out, c, len);
        } else if (!Tinted && r->kind == Kind::OPAQUE) {
            if (step > 0) std::memcpy(out, texRow + size_t(a) * 4, size_t(len) * 4);
            else wideRow<false, false>(out, ReverseTexels{texRow + size_t(b - 1) * 4}, len, tintLanes);
        } else if (step > 0) {
            wideRow<Tinted, true>(out, ForwardTexels{texRow + size_t(a) * 4}, len, tintLanes);
        } else {
            wideRow<Tinted, true>(out, ReverseTexels{texRow + size_t(b - 1) * 4}, len, tintLanes);
        }
    }
}

// One span of the standard program with AVX2 rows, for the alpha and copy blends: consecutive texels
// (`run`, forward or backward) or sampled ones, tinted or not, blended or stored as they come.
template <BlendKind K, bool Tinted>
ENGINE_WIDE void wideSpan(uint8_t* d, int n, const uint8_t* run, int step, const uint8_t* tex, int width,
                          const TexBounds& tb, int64_t fx, int64_t fy, const GatherSteps& steps,
                          const uint8_t tint[4]) {
    constexpr bool blend = K == BlendKind::Alpha;
    const __m256i tintLanes = tintVector(tint);
    if (run && step > 0) wideRow<Tinted, blend>(d, ForwardTexels{run}, n, tintLanes);
    else if (run) wideRow<Tinted, blend>(d, ReverseTexels{run}, n, tintLanes);
    else wideRow<Tinted, blend>(d, GatherTexels(tex, width, tb, fx, fy, steps), n, tintLanes);
}
#endif

// A program's results (or tinted texels) for the texels of a rectangle of the texture, row by row from (x0, y0); a
// texel's result depends on its position, the texture and the tint alone, so one shading serves every draw.
struct ShadedTexels {
    int x0 = 0, y0 = 0, width = 0;
    std::vector<uint8_t> bytes;
    const uint8_t* at(int x, int y) const {
        return bytes.data() + (size_t(y - y0) * size_t(width) + size_t(x - x0)) * 4;
    }
};

// The texels a quad of the standard program reads: the texture's, or its tinted texels kept for its texel
// rectangle, whose origin (x0, y0) is subtracted from every texel position once found, in whole texels.
struct TexelSource {
    const uint8_t* tex;
    int width;             // texels a row
    const PixelRuns* runs; // the texture's runs (alpha blend only); none for kept texels
    int x0, y0;
};

#if defined(ENGINE_AVX2)
// wideSpan of consecutive texels alone.
template <BlendKind K, bool Tinted>
ENGINE_WIDE void wideRun(uint8_t* d, int n, const uint8_t* run, int step, const uint8_t tint[4]) {
    constexpr bool blend = K == BlendKind::Alpha;
    if (step > 0) wideRow<Tinted, blend>(d, ForwardTexels{run}, n, tintVector(tint));
    else wideRow<Tinted, blend>(d, ReverseTexels{run}, n, tintVector(tint));
}
#endif

// The standard program's rows of one quad. Its texel steps are the same on every row; so is its first
// texel column where the columns are (an axis-aligned quad) and the row's v does not move it (tm.B zero: no
// sheet rotation). Such a quad, unscaled and inside its texel columns, is drawn as straight row blits: a
// row finds its texel row and goes to the row kernel, as the general row would send it.
template <BlendKind K, bool Tinted> struct TexturedRows {
    TexturedRows(const TexMap& m, const TexBounds& b, const uint8_t* t, const TexelSource& src, BlendFunc f)
        : tm(m), tb(b), tint(t), blend(f), tex(src.tex), width(src.width),
          runs(K == BlendKind::Alpha ? src.runs : nullptr), offX(int64_t(src.x0) << kFrac),
          offY(int64_t(src.y0) << kFrac) {}
    const TexMap& tm;
    const TexBounds& tb; // in the source's texels
    const uint8_t* tint;
    BlendFunc blend;
    const uint8_t* tex;
    int width;
    size_t tstride = size_t(width) * 4;
    const PixelRuns* runs;
    int64_t offX, offY; // the source's origin in the texture, in fixed point
#if defined(ENGINE_AVX2)
    bool wide = hasAvx2(), gatherable = gatherReaches(tb, width);
#endif
    int targetWidth = 0;
    bool first = true, sameFx = false, straight = false, wholeRows = false;
    int64_t fx0 = 0, dfx = 0, dfy = 0;
    int ix0 = 0, step = 0;
    alignas(16) uint8_t buf[kChunk * 4];

    // The spans of a batch: their texel rows (straight quads) or first texel positions found for all of
    // them first, in one pass, then the spans drawn.
    void spans(const SpanBatch& batch) {
        if (batch.count == 0) return;
        if (first) setUp(batch.s[0]);
#if defined(ENGINE_AVX2)
        if (straight) {
            int iy[SpanBatch::kRows];
            for (int k = 0; k < batch.count; ++k) iy[k] = texelRow(batch.s[k].v);
            for (int k = 0; k < batch.count; ++k)
                if (!straightRow(batch.s[k], iy[k])) general(batch.s[k]);
            return;
        }
#endif
        int64_t fx[SpanBatch::kRows], fy[SpanBatch::kRows];
        for (int k = 0; k < batch.count; ++k) {
            const Span& s = batch.s[k];
            fx[k] = sameFx ? fx0 : toFixed(tm.A * s.u + tm.B * s.v + tm.C) - offX;
            fy[k] = toFixed(tm.D * s.u + tm.E * s.v + tm.F) - offY;
        }
        for (int k = 0; k < batch.count; ++k) general(batch.s[k], fx[k], fy[k]);
    }

    // The texel row of a span of a straight quad starting at v (its u is the quad's): the fixed-point
    // position's whole part, which is floor(t) itself where t * 2^32 is neither clamped nor rounded.
    int texelRow(double v) const {
        const double t = tm.D * u0 + tm.E * v + tm.F;
        if (std::fabs(t) < 0x1p29) return int(floorFast(t)) - int(offY >> kFrac);
        return int((toFixed(t) - offY) >> kFrac);
    }

#if defined(ENGINE_AVX2)
    // Draws a row of a straight quad from texel row iy, unless that lies outside the texel bounds.
    bool straightRow(const Span& s, int iy) {
        if constexpr (K == BlendKind::General) return false; // never straight
        if (iy < tb.y0 || iy > tb.y1) return false;
        uint8_t* d = s.row + size_t(s.x0) * 4;
        const uint8_t* texRow = tex + size_t(iy) * tstride;
        if (wholeRows && (K == BlendKind::Copy || opaqueRow(iy))) {
            copyRow(d, texRow);
            return true;
        }
        if (byRuns(iy, s.x1 - s.x0)) alphaRowByRunsWide<Tinted>(d, texRow, *runs, iy, ix0, step, s.x1 - s.x0, tint);
        else wideRun<K, Tinted>(d, s.x1 - s.x0, texRow + size_t(ix0) * 4, step, tint);
        return true;
    }
#endif

    // Whole target rows copied from whole texture rows, those that follow on in memory (a window-size
    // background) gathered into one copy: its bytes are those of the rows copied one by one.
    uint8_t* blockDst = nullptr;
    const uint8_t* blockSrc = nullptr;
    size_t blockBytes = 0;

    bool opaqueRow(int iy) const {
        const uint32_t at = runs->rowStart[size_t(iy)];
        const PixelRuns::Run& r = runs->runs[at];
        return runs->rowStart[size_t(iy) + 1] == at + 1 && r.kind == PixelRuns::Kind::OPAQUE && r.x0 == 0 &&
               r.x1 == width;
    }

    // Whether an AVX2 row of n pixels from texture row iy is better drawn run by run: its runs are long
    // (about 32 pixels or more on average). Eight pixels at a time already skip clear ones and copy opaque
    // ones; short runs would only add their set-up and masked ends.
    bool byRuns(int iy, int n) const {
        return runs && size_t(n) >= size_t(runs->rowStart[size_t(iy) + 1] - runs->rowStart[size_t(iy)]) * 32;
    }

    void copyRow(uint8_t* d, const uint8_t* src) {
        if (blockBytes && d + tstride == blockDst && src + tstride == blockSrc) {
            blockDst = d;
            blockSrc = src;
            blockBytes += tstride;
            return;
        }
        flush();
        blockDst = d;
        blockSrc = src;
        blockBytes = tstride;
    }

    void flush() {
        if (blockBytes) std::memcpy(blockDst, blockSrc, blockBytes);
        blockBytes = 0;
    }

    double u0 = 0.0; // the span's first u: the same on every row of a straight quad
#if defined(ENGINE_AVX2)
    GatherSteps gatherSteps;
#endif

    void setUp(const Span& s) {
        first = false;
        u0 = s.u;
        dfx = toFixed(tm.A * s.du + tm.B * s.dv);
        dfy = toFixed(tm.D * s.du + tm.E * s.dv);
        fx0 = toFixed(tm.A * s.u + tm.B * s.v + tm.C) - offX;
#if defined(ENGINE_AVX2)
        gatherSteps = GatherSteps(dfx, dfy);
#endif
        sameFx = s.sameColumns && tm.B == 0.0;
#if defined(ENGINE_AVX2)
        if (wide && K != BlendKind::General && sameFx && dfy == 0 &&
            (dfx == (int64_t(1) << kFrac) || dfx == -(int64_t(1) << kFrac))) {
            ix0 = int(fx0 >> kFrac);
            step = dfx > 0 ? 1 : -1;
            const int ixLast = ix0 + step * (s.x1 - s.x0 - 1);
            straight = std::min(ix0, ixLast) >= tb.x0 && std::max(ix0, ixLast) <= tb.x1;
            wholeRows = straight && !Tinted && step > 0 && ix0 == 0 && s.x0 == 0 && s.x1 == targetWidth &&
                        s.x1 == width && (K == BlendKind::Copy || runs);
        }
#endif
    }

    void general(const Span& s) {
        general(s, sameFx ? fx0 : toFixed(tm.A * s.u + tm.B * s.v + tm.C) - offX,
                toFixed(tm.D * s.u + tm.E * s.v + tm.F) - offY);
    }

    // A span whose first texel lies at (fx, fy) in fixed point.
    [[gnu::noinline]] void general(const Span& s, int64_t fx, int64_t fy) {
        uint8_t* d = s.row + size_t(s.x0) * 4;
        const int n = s.x1 - s.x0;
        // Unscaled, unrotated rows read consecutive texels: no per-pixel stepping or clamping.
        const uint8_t* run = nullptr;
        int step = 0;
        if (dfy == 0 && (dfx == (int64_t(1) << kFrac) || dfx == -(int64_t(1) << kFrac))) {
            const int ix0 = int(fx >> kFrac), iy = int(fy >> kFrac);
            step = dfx > 0 ? 1 : -1;
            const int ixLast = ix0 + step * (n - 1);
            if (iy >= tb.y0 && iy <= tb.y1 && std::min(ix0, ixLast) >= tb.x0 && std::max(ix0, ixLast) <= tb.x1) {
#if defined(ENGINE_AVX2)
                if (wide && byRuns(iy, n)) {
                    alphaRowByRunsWide<Tinted>(d, tex + size_t(iy) * tstride, *runs, iy, ix0, step, n, tint);
                    return;
                }
                if (runs && !wide) {
#else
                if (runs) {
#endif
                    alphaRowByRuns<Tinted>(d, tex + size_t(iy) * tstride, *runs, iy, ix0, step, n, tint, buf);
                    return;
                }
                run = tex + size_t(iy) * tstride + size_t(ix0) * 4;
            }
        }
#if defined(ENGINE_AVX2)
        if constexpr (K != BlendKind::General) {
            if (wide && (run || (gatherable && n <= 65536 && smallSteps(fx, fy, dfx, dfy)))) {
                wideSpan<K, Tinted>(d, n, run, step, tex, width, tb, fx, fy, gatherSteps, tint);
                return;
            }
        }
#endif
        if (!Tinted && run && step > 0) {
            // Consecutive texels straight from the texture: one pass over the whole row.
            blendRow<K>(d, run, n, blend);
            return;
        }
        for (int done = 0; done < n; done += kChunk) {
            const int m = std::min(kChunk, n - done);
            const uint8_t* src = buf;
            if (run && step > 0) {
                src = run + size_t(done) * 4;
            } else if (run) {
                reverseRow(buf, run - size_t(done) * 4, m);
            } else {
                sampleTexels(buf, tex, tstride, tb, fx, fy, dfx, dfy, m);
                fx += dfx * m;
                fy += dfy * m;
            }
            if constexpr (Tinted && K == BlendKind::Alpha) {
                tintBlendAlphaRow(d + size_t(done) * 4, src, m, tint);
                continue;
            }
            if constexpr (Tinted) {
                tintRow(buf, src, m, tint);
                src = buf;
            }
            blendRow<K>(d + size_t(done) * 4, src, m, blend);
        }
    }
};

template <BlendKind K, bool Tinted>
void texturedSpans(Image& target, const PixelBox& box, const Renderer::TexturedQuad& q, const TexelSource& src,
                   const TexMap& tm, const TexBounds& tb, const uint8_t tint[4]) {
    TexturedRows<K, Tinted> rows(tm, tb, tint, src, q.blend);
    rows.targetWidth = target.width();
    forEachSpan(target, box, q.toTarget, q.size.width, q.size.height, rows);
    rows.flush();
}

// clampi(int(std::floor(t)), lo, hi) as the per-texel path takes it, without the library call inside the
// int range.
inline int texelIndex(double t, int lo, int hi) {
    if (t > -2147483648.0 && t < 2147483647.0) {
        int i = int(t);
        if (double(i) > t) --i;
        return clampi(i, lo, hi);
    }
    return clampi(int(std::floor(t)), lo, hi);
}

// A texel coordinate along a span, t = P u + Q v + R. The per-texel path steps u and v by repeated
// addition; when every input is a multiple of 2^-16 and every intermediate stays below 2^19, no step
// rounds, so pixel i's coordinate is exactly t0 + i * dt and needs no replay of the additions.
struct AxisSteps {
    bool exact = false;
    double t0 = 0.0, dt = 0.0;
    bool whole = false; // dt is an integer: the floor moves by it, from base
    int base = 0, step = 0;
};

inline bool onGrid(double x) {
    const double s = x * 65536.0;
    return std::fabs(s) < 1.0e15 && s == std::floor(s);
}

AxisSteps axisSteps(double P, double Q, double R, const Span& s) {
    AxisSteps a;
    if (!onGrid(P) || !onGrid(Q) || !onGrid(R) || !onGrid(s.u) || !onGrid(s.v) || !onGrid(s.du) || !onGrid(s.dv))
        return a;
    const double n = double(s.x1 - s.x0);
    const double uMax = std::max(std::fabs(s.u), std::fabs(s.u + n * s.du));
    const double vMax = std::max(std::fabs(s.v), std::fabs(s.v + n * s.dv));
    constexpr double kLimit = 524288.0; // 2^19
    if (!(uMax < kLimit && vMax < kLimit && std::fabs(P) * uMax + std::fabs(Q) * vMax + std::fabs(R) < kLimit))
        return a;
    a.exact = true;
    a.t0 = P * s.u + Q * s.v + R;
    a.dt = P * s.du + Q * s.dv;
    if (a.dt == std::floor(a.dt)) {
        a.whole = true;
        a.base = int(std::floor(a.t0));
        a.step = int(a.dt);
    }
    return a;
}

// Texel indices of pixels [first, first + m) of a span with exact steps.
inline void stepIndices(int* out, const AxisSteps& a, int first, int m, int lo, int hi) {
    if (a.whole) {
        for (int i = 0; i < m; ++i) out[i] = clampi(a.base + (first + i) * a.step, lo, hi);
    } else {
        for (int i = 0; i < m; ++i) out[i] = texelIndex(a.t0 + double(first + i) * a.dt, lo, hi);
    }
}

// Whole steps that stay inside [lo, hi] over pixels [first, first + m): index base + i * step, unclamped.
inline bool regular(const AxisSteps& a, int first, int m, int lo, int hi) {
    if (!a.whole) return false;
    const int i0 = a.base + first * a.step, i1 = a.base + (first + m - 1) * a.step;
    return std::min(i0, i1) >= lo && std::max(i0, i1) <= hi;
}

// Programs with a span function: each pixel samples the texel the per-texel path samples (the same
// positions and flooring), a chunk of texels is shaded in one call, and the row blenders, whose arithmetic
// equals blendGeneral, blend the result. The pixels are those of texturedSpansProgram.
// The results are kept as ShadedTexels.

template <BlendKind K>
void texturedSpansProgramRows(Image& target, const PixelBox& box, const Renderer::TexturedQuad& q, const Image& img,
                              const TexMap& tm, const TexBounds& tb, const ShadedTexels* kept) {
    const uint8_t* tex = img.data();
    const size_t tstride = size_t(img.width()) * 4;
    constexpr float k = 1.f / 255.f;
    alignas(16) uint8_t texels[kChunk * 4];
    alignas(16) uint8_t shaded[kChunk * 4];
    int xs[kChunk], ys[kChunk];
    FragmentSpan fs;
    fs.vertexColor = {q.color.r * k, q.color.g * k, q.color.b * k, q.color.a * k};
    fs.texture = q.texture;
    fs.out = shaded;
    const BlendFunc blend = q.blend;
    forEachSpan(target, box, q.toTarget, q.size.width, q.size.height, [&](const Span& s) {
        const AxisSteps ax = axisSteps(tm.A, tm.B, tm.C, s), ay = axisSteps(tm.D, tm.E, tm.F, s);
        const bool exact = ax.exact && ay.exact;
        double u = s.u, v = s.v;
        uint8_t* d = s.row + size_t(s.x0) * 4;
        const int n = s.x1 - s.x0;
        // Texel indices of pixels [done, done + m) into xs and ys, as the per-texel path finds them.
        auto indices = [&](int done, int m) {
            if (exact) {
                stepIndices(xs, ax, done, m, tb.x0, tb.x1);
                stepIndices(ys, ay, done, m, tb.y0, tb.y1);
                return;
            }
            for (int i = 0; i < m; ++i, u += s.du, v += s.dv) {
                xs[i] = texelIndex(tm.A * u + tm.B * v + tm.C, tb.x0, tb.x1);
                ys[i] = texelIndex(tm.D * u + tm.E * v + tm.F, tb.y0, tb.y1);
            }
        };
        for (int done = 0; done < n; done += kChunk) {
            const int m = std::min(kChunk, n - done);
            if (kept) {
                // Results kept from an earlier shading: the same texels looked up, none shaded.
                const uint8_t* src = shaded;
                if (exact && regular(ax, done, m, tb.x0, tb.x1) && regular(ay, done, m, tb.y0, tb.y1)) {
                    const int x0 = ax.base + done * ax.step, y0 = ay.base + done * ay.step;
                    const uint8_t* t = kept->at(x0, y0);
                    if (ax.step == 1 && ay.step == 0) {
                        src = t;
                    } else {
                        const ptrdiff_t step = (ptrdiff_t(ay.step) * kept->width + ax.step) * 4;
                        for (int i = 0; i < m; ++i, t += step) std::memcpy(shaded + size_t(i) * 4, t, 4);
                    }
                } else {
                    indices(done, m);
                    for (int i = 0; i < m; ++i) std::memcpy(shaded + size_t(i) * 4, kept->at(xs[i], ys[i]), 4);
                }
                blendRow<K>(d + size_t(done) * 4, src, m, blend);
                continue;
            }
            if (exact && regular(ax, done, m, tb.x0, tb.x1) && regular(ay, done, m, tb.y0, tb.y1)) {
                // Texels at whole steps: described by a start and a step, read in place along a row.
                fs.texelX = fs.texelY = nullptr;
                fs.x0 = ax.base + done * ax.step;
                fs.y0 = ay.base + done * ay.step;
                fs.dx = ax.step;
                fs.dy = ay.step;
                const uint8_t* t = tex + size_t(fs.y0) * tstride + size_t(fs.x0) * 4;
                if (fs.dx == 1 && fs.dy == 0) {
                    fs.texels = t;
                } else {
                    const ptrdiff_t step = ptrdiff_t(fs.dy) * ptrdiff_t(tstride) + ptrdiff_t(fs.dx) * 4;
                    for (int i = 0; i < m; ++i, t += step) std::memcpy(texels + size_t(i) * 4, t, 4);
                    fs.texels = texels;
                }
            } else {
                indices(done, m);
                for (int i = 0; i < m; ++i)
                    std::memcpy(texels + size_t(i) * 4, tex + size_t(ys[i]) * tstride + size_t(xs[i]) * 4, 4);
                fs.texelX = xs;
                fs.texelY = ys;
                fs.texels = texels;
            }
            fs.count = m;
            q.program->shadeSpan(fs);
            blendRow<K>(d + size_t(done) * 4, shaded, m, blend);
        }
    });
}

void texturedSpansProgramRows(Image& target, const PixelBox& box, const Renderer::TexturedQuad& q, const Image& img,
                              const TexMap& tm, const TexBounds& tb, const ShadedTexels* kept) {
    switch (classify(q.blend)) {
    case BlendKind::Alpha: texturedSpansProgramRows<BlendKind::Alpha>(target, box, q, img, tm, tb, kept); break;
    case BlendKind::Copy: texturedSpansProgramRows<BlendKind::Copy>(target, box, q, img, tm, tb, kept); break;
    case BlendKind::General: texturedSpansProgramRows<BlendKind::General>(target, box, q, img, tm, tb, kept); break;
    }
}

// Shades texels [tb.x0, tb.x1] x [tb.y0, tb.y1] through the program's span function, a row at a time.
void shadeRect(const Renderer::TexturedQuad& q, const Image& img, const TexBounds& tb, ShadedTexels& out) {
    constexpr float k = 1.f / 255.f;
    out.x0 = tb.x0;
    out.y0 = tb.y0;
    out.width = tb.x1 - tb.x0 + 1;
    out.bytes.resize(size_t(out.width) * size_t(tb.y1 - tb.y0 + 1) * 4);
    FragmentSpan fs;
    fs.vertexColor = {q.color.r * k, q.color.g * k, q.color.b * k, q.color.a * k};
    fs.texture = q.texture;
    fs.dx = 1;
    fs.count = out.width;
    for (int y = tb.y0; y <= tb.y1; ++y) {
        fs.texels = img.data() + (size_t(y) * size_t(img.width()) + size_t(tb.x0)) * 4;
        fs.x0 = tb.x0;
        fs.y0 = y;
        fs.out = out.bytes.data() + size_t(y - tb.y0) * size_t(out.width) * 4;
        q.program->shadeSpan(fs);
    }
}

// Tints texels [tb.x0, tb.x1] x [tb.y0, tb.y1] by the quad's colour, as the rows tint each texel.
void tintRect(const Renderer::TexturedQuad& q, const Image& img, const TexBounds& tb, ShadedTexels& out) {
    const uint8_t tint[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
    out.x0 = tb.x0;
    out.y0 = tb.y0;
    out.width = tb.x1 - tb.x0 + 1;
    out.bytes.resize(size_t(out.width) * size_t(tb.y1 - tb.y0 + 1) * 4);
    for (int y = tb.y0; y <= tb.y1; ++y)
        tintRow(out.bytes.data() + size_t(y - tb.y0) * size_t(out.width) * 4,
                img.data() + (size_t(y) * size_t(img.width()) + size_t(tb.x0)) * 4, out.width, tint);
}

void texturedSpansProgram(Image& target, const PixelBox& box, const Renderer::TexturedQuad& q, const Image& img,
                          const TexMap& tm, const TexBounds& tb) {
    const uint8_t* tex = img.data();
    const size_t tstride = size_t(img.width()) * 4;
    const double invW = 1.0 / img.width(), invH = 1.0 / img.height();
    constexpr float k = 1.f / 255.f;
    FragmentInput in;
    in.vertexColor = {q.color.r * k, q.color.g * k, q.color.b * k, q.color.a * k};
    in.texture = q.texture;
    forEachSpan(target, box, q.toTarget, q.size.width, q.size.height, [&](const Span& s) {
        double u = s.u, v = s.v;
        uint8_t* d = s.row + size_t(s.x0) * 4;
        for (int i = s.x0; i < s.x1; ++i, d += 4, u += s.du, v += s.dv) {
            double tx = tm.A * u + tm.B * v + tm.C;
            double ty = tm.D * u + tm.E * v + tm.F;
            int ix = clampi(int(std::floor(tx)), tb.x0, tb.x1);
            int iy = clampi(int(std::floor(ty)), tb.y0, tb.y1);
            const uint8_t* t = tex + size_t(iy) * tstride + size_t(ix) * 4;
            in.texel = {t[0] * k, t[1] * k, t[2] * k, t[3] * k};
            // Texture coordinate of the sampled texel's centre, so that sampling it again is exact.
            in.texCoord = {float((ix + 0.5) * invW), float((iy + 0.5) * invH)};
            Color4F c = q.program->shade(in);
            uint8_t src[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
            blendGeneral(d, src, q.blend);
        }
    });
}

template <BlendKind K>
void colorSpans(Image& target, const PixelBox& box, const AffineTransform& m, Size size, const uint8_t src[4],
                const BlendFunc& blend) {
    alignas(16) uint8_t row[kChunk * 4];
    for (int i = 0; i < kChunk; ++i) std::memcpy(row + size_t(i) * 4, src, 4);
    forEachSpan(target, box, m, size.width, size.height, [&](const Span& s) {
        uint8_t* d = s.row + size_t(s.x0) * 4;
        if constexpr (K == BlendKind::Alpha) {
            blendConstRow(d, src, s.x1 - s.x0);
            return;
        }
        for (int done = 0, n = s.x1 - s.x0; done < n; done += kChunk)
            blendRow<K>(d + size_t(done) * 4, row, std::min(kChunk, n - done), blend);
    });
}

// Pixels whose centres lie inside the rectangle.
PixelBox boxOf(bool on, const Rect& r) {
    if (!on) return {0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    auto edge = [](float v) {
        double e = std::ceil(double(v) - 0.5);
        return int(std::clamp(e, -1e9, 1e9));
    };
    return {edge(r.getMinX()), edge(r.getMinY()), edge(r.getMaxX()), edge(r.getMaxY())};
}

} // namespace

// Span programs' results, and the standard program's tinted texels (program 0), by texture (its pixels'
// version), program, tint and texel rectangle. A key is shaded at its second draw (a texture drawn once is never shaded
// whole), and the least recently used entries go once the kept bytes pass a budget.
struct Renderer::ShadedCache {
    struct Key {
        uint64_t version, program;
        uint32_t tint;
        int x0, y0, x1, y1;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        uint64_t lastUse = 0;
        bool shaded = false;
        ShadedTexels texels;
    };
    static constexpr size_t kBudget = size_t(32) << 20, kLargest = size_t(8) << 20;
    static constexpr size_t kEntries = 64;
    std::vector<Entry> entries;
    uint64_t clock = 0;

    // Tinted texels of the standard program where `tintOnly`, else the quad's span program's results.
    const ShadedTexels* find(const TexturedQuad& q, const Image& img, const TexBounds& tb, bool tintOnly) {
        const size_t bytes = size_t(tb.x1 - tb.x0 + 1) * size_t(tb.y1 - tb.y0 + 1) * 4;
        if (bytes > kLargest) return nullptr;
        uint32_t tint;
        std::memcpy(&tint, &q.color, 4);
        const Key key{img.version(), tintOnly ? 0 : q.program->id(), tint, tb.x0, tb.y0, tb.x1, tb.y1};
        ++clock;
        for (auto& e : entries) {
            if (!(e.key == key)) continue;
            e.lastUse = clock;
            if (!e.shaded) {
                evictFor(bytes);
                if (tintOnly) tintRect(q, img, tb, e.texels);
                else shadeRect(q, img, tb, e.texels);
                e.shaded = true;
            }
            return &e.texels;
        }
        if (entries.size() >= kEntries) {
            auto oldest = std::min_element(entries.begin(), entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
            *oldest = Entry{key, clock, false, {}};
        } else {
            entries.push_back(Entry{key, clock, false, {}});
        }
        return nullptr;
    }

    void evictFor(size_t bytes) {
        size_t kept = 0;
        for (const auto& e : entries) kept += e.texels.bytes.size();
        while (kept + bytes > kBudget) {
            Entry* oldest = nullptr;
            for (auto& e : entries)
                if (e.shaded && (!oldest || e.lastUse < oldest->lastUse)) oldest = &e;
            if (!oldest) return;
            kept -= oldest->texels.bytes.size();
            oldest->texels = {};
            oldest->shaded = false;
        }
    }
};

Renderer::Renderer() = default;

void Renderer::setWideRows(bool on) {
#if defined(ENGINE_AVX2)
    g_wide = on && __builtin_cpu_supports("avx2") ? 1 : 0;
#else
    (void)on;
#endif
}

bool Renderer::wideRows() {
#if defined(ENGINE_AVX2)
    return hasAvx2();
#else
    return false;
#endif
}

void Renderer::resize(int width, int height) {
    if (width == frame_.width() && height == frame_.height()) return;
    frame_ = Image(width, height);
}

void Renderer::pushTarget(Image* target) {
    if (target) targets_.push_back(target);
}

void Renderer::popTarget() {
    if (!targets_.empty()) targets_.pop_back();
}

Image& Renderer::target() { return targets_.empty() ? frame_ : *targets_.back(); }

void Renderer::clear(Color4B color) { target().fill(color); }

void Renderer::drawTexturedQuad(const TexturedQuad& quad) {
    if (!quad.texture || quad.texture->image().empty()) return;
    if (!(quad.texRect.size.width > 0.f) || !(quad.texRect.size.height > 0.f)) return;
    ++drawCalls_;
    if (keepsTarget(quad.blend)) return;
    const Image& img = quad.texture->image();
    const TexMap tm = makeTexMap(quad);
    const TexBounds tb = makeBounds(quad, img);
    Image& dst = target();
    const PixelBox box = boxOf(clipOn_, clipRect_);
    const ShaderProgram* standard = ProgramCache::getInstance()->standardProgram().get();
    if (quad.program && quad.program != standard) {
        if (quad.program->hasSpan()) {
            if (!shaded_) shaded_ = std::make_shared<ShadedCache>();
            texturedSpansProgramRows(dst, box, quad, img, tm, tb, shaded_->find(quad, img, tb, false));
        } else {
            texturedSpansProgram(dst, box, quad, img, tm, tb);
        }
        return;
    }
    bool tinted = quad.color != Color4B{255, 255, 255, 255};
    const uint8_t tint[4] = {quad.color.r, quad.color.g, quad.color.b, quad.color.a};
    const BlendKind kind = classify(quad.blend);
    TexelSource src{img.data(), img.width(), nullptr, 0, 0};
    TexBounds sb = tb;
    if (tinted) {
        // Texels drawn again with the same tint are tinted once and kept.
        if (!shaded_) shaded_ = std::make_shared<ShadedCache>();
        if (const ShadedTexels* kept = shaded_->find(quad, img, tb, true)) {
            src = {kept->bytes.data(), kept->width, nullptr, kept->x0, kept->y0};
            sb = {tb.x0 - kept->x0, tb.y0 - kept->y0, tb.x1 - kept->x0, tb.y1 - kept->y0};
            tinted = false;
        }
    }
    if (kind == BlendKind::Alpha && src.tex == img.data()) src.runs = img.runs();
    switch (kind) {
    case BlendKind::Alpha:
        tinted ? texturedSpans<BlendKind::Alpha, true>(dst, box, quad, src, tm, sb, tint)
               : texturedSpans<BlendKind::Alpha, false>(dst, box, quad, src, tm, sb, tint);
        break;
    case BlendKind::Copy:
        tinted ? texturedSpans<BlendKind::Copy, true>(dst, box, quad, src, tm, sb, tint)
               : texturedSpans<BlendKind::Copy, false>(dst, box, quad, src, tm, sb, tint);
        break;
    case BlendKind::General:
        tinted ? texturedSpans<BlendKind::General, true>(dst, box, quad, src, tm, sb, tint)
               : texturedSpans<BlendKind::General, false>(dst, box, quad, src, tm, sb, tint);
        break;
    }
}

void Renderer::drawColorQuad(const AffineTransform& toTarget, Size size, Color4B color, BlendFunc blend) {
    ++drawCalls_;
    if (keepsTarget(blend)) return;
    const uint8_t src[4] = {color.r, color.g, color.b, color.a};
    Image& dst = target();
    const PixelBox box = boxOf(clipOn_, clipRect_);
    switch (classify(blend)) {
    case BlendKind::Alpha: colorSpans<BlendKind::Alpha>(dst, box, toTarget, size, src, blend); break;
    case BlendKind::Copy: colorSpans<BlendKind::Copy>(dst, box, toTarget, size, src, blend); break;
    case BlendKind::General: colorSpans<BlendKind::General>(dst, box, toTarget, size, src, blend); break;
    }
}

void Renderer::pushClipRect(const Rect& rect) {
    Rect r = rect;
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        float x0 = std::max(r.getMinX(), top.getMinX()), y0 = std::max(r.getMinY(), top.getMinY());
        float x1 = std::min(r.getMaxX(), top.getMaxX()), y1 = std::min(r.getMaxY(), top.getMaxY());
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    clips_.push_back(r);
    clipOn_ = true;
    clipRect_ = r;
}

void Renderer::popClipRect() {
    if (!clips_.empty()) clips_.pop_back();
    clipOn_ = !clips_.empty();
    clipRect_ = clipOn_ ? clips_.back() : Rect();
}

void Renderer::submit(Node* node, const AffineTransform& nodeToWorld) {
    if (!node) return;
    // Drawing into a render texture happens at once, even in the middle of a queued frame.
    if (queueing_ && targets_.empty()) {
        queue_.push_back({node->getGlobalZOrder(), uint64_t(queue_.size()), node, nodeToWorld, clipOn_, clipRect_});
        return;
    }
    node->draw(*this, nodeToWorld);
}

void Renderer::beginQueue() {
    queue_.clear();
    queueing_ = true;
}

void Renderer::flushQueue() {
    queueing_ = false;
    const auto byZ = [](const Queued& a, const Queued& b) { return a.globalZ < b.globalZ; };
    // Most frames are already in order (one global z-order); a stable sort would only copy them.
    if (!std::is_sorted(queue_.begin(), queue_.end(), byZ)) std::stable_sort(queue_.begin(), queue_.end(), byZ);
    // A draw may submit again (e.g. a node drawing helpers); those draw at once since queueing is off.
    std::vector<Queued> items;
    items.swap(queue_);
    const bool savedOn = clipOn_;
    const Rect savedRect = clipRect_;
    for (const auto& q : items) {
        clipOn_ = q.clipped;
        clipRect_ = q.clip;
        q.node->draw(*this, q.transform);
    }
    clipOn_ = savedOn;
    clipRect_ = savedRect;
    // Hand the storage back so the next frame's queue does not regrow.
    if (queue_.empty()) {
        items.clear();
        queue_.swap(items);
    }
}

} // namespace engine
