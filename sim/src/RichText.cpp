// Rich-text layout with engine labels.
#include "RichText.h"

#include "engine/Error.h"
#include "engine/Label.h"

#include <algorithm>
#include <vector>

namespace sim {
namespace {
// Turns marked-up text into lines of text labels. The markup is cut into runs, each with its own
// colour and size, and text outside a marked run keeps the defaults given here. Each line of each
// run then becomes a label; labels go side by side until a line is full, and the lines are placed
// from the top down. Bad markup throws, and since parsing comes first, the labels already shown
// stay as they were.
struct Run {
    std::string text;
    engine::Color4B color{255, 255, 255, 255};
    float size = 18;
};

// The length limit keeps std::stoi in range. 007 gives 7, while 256, an empty part or a space
// throws.
int parseByte(const std::string& s) {
    if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos)
        throw engine::TracedError("rich text: bad colour component \"" + s + "\"");
    int v = std::stoi(s);
    if (v > 255) throw engine::TracedError("rich text: colour component above 255: " + s);
    return v;
}

// "{text[fc:255,0,0][fs:18]}" at pos -> attributes; returns the position after '}'.
size_t parseOpen(const std::string& m, size_t pos, Run& run) {
    size_t close = m.find('}', pos);
    if (close == std::string::npos) throw engine::TracedError("rich text: unclosed run header");
    // The length cannot fall below 0, as the five characters skipped contain no closing brace. A
    // header without attributes leaves this empty, and the run keeps its defaults.
    std::string head = m.substr(pos + 5, close - pos - 5); // after "{text"
    size_t i = 0;
    while (i < head.size()) {
        if (head[i] != '[') throw engine::TracedError("rich text: bad run header \"" + head + "\"");
        size_t end = head.find(']', i);
        if (end == std::string::npos) throw engine::TracedError("rich text: bad run header \"" + head + "\"");
        std::string attr = head.substr(i + 1, end - i - 1);
        // Attributes other than fc: and fs: are skipped, and a repeated one overwrites the
        // earlier.
        if (attr.rfind("fc:", 0) == 0) {
            std::string v = attr.substr(3);
            // For 255,0,0 the commas are at 3 and 5. In 255,0,0,9 the last part is 0,9, which
            // parseByte refuses.
            size_t c1 = v.find(','), c2 = c1 == std::string::npos ? c1 : v.find(',', c1 + 1);
            if (c2 == std::string::npos) throw engine::TracedError("rich text: bad colour \"" + v + "\"");
            run.color = {static_cast<uint8_t>(parseByte(v.substr(0, c1))),
                         static_cast<uint8_t>(parseByte(v.substr(c1 + 1, c2 - c1 - 1))),
                         static_cast<uint8_t>(parseByte(v.substr(c2 + 1))), 255};
        } else if (attr.rfind("fs:", 0) == 0) {
            std::string v = attr.substr(3);
            if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos)
                throw engine::TracedError("rich text: bad font size \"" + v + "\"");
            run.size = static_cast<float>(std::stoi(v));
            if (run.size <= 0) throw engine::TracedError("rich text: bad font size \"" + v + "\"");
        }
        i = end + 1;
    }
    return close + 1;
}

// Runs do not nest: the first {/text} ends a run, and a {text inside it stays as plain text. From
// ab{text[fs:20]}cd{/text} come ab at size 18 and cd at size 20.
std::vector<Run> parse(const std::string& m) {
    std::vector<Run> runs;
    size_t pos = 0;
    while (pos < m.size()) {
        size_t open = m.find("{text", pos);
        if (open != pos) {
            size_t end = open == std::string::npos ? m.size() : open;
            runs.push_back(Run{m.substr(pos, end - pos)});
            pos = end;
            continue;
        }
        Run run;
        pos = parseOpen(m, pos, run);
        size_t close = m.find("{/text}", pos);
        if (close == std::string::npos) throw engine::TracedError("rich text: run without {/text}");
        run.text = m.substr(pos, close - pos);
        runs.push_back(run);
        pos = close + 7;
    }
    return runs;
}
} // namespace

std::shared_ptr<RichText> RichText::create(float width, float height) {
    return engine::Node::createNode<RichText>(width, height);
}

bool RichText::init(float width, float height) {
    if (!engine::Node::init()) return false;
    // Negative sizes become 0, which loadText takes as no limit: no wrapping at a width, and a
    // height that follows the text.
    width_ = std::max(0.f, width);
    height_ = std::max(0.f, height);
    setContentSize(engine::Size(width_, height_));
    return true;
}

void RichText::loadText(const std::string& markup) {
    std::vector<Run> runs = parse(markup);
    markup_ = markup;
    removeAllChildren();

    // Each line of each run becomes a label; runs follow each other on a line until it is full.
    std::vector<std::pair<std::vector<engine::LabelPtr>, float>> lines(1); // labels, height
    float x = 0, textWidth = 0;
    auto newLine = [&] {
        lines.emplace_back();
        x = 0;
    };
    for (const Run& run : runs) {
        size_t start = 0;
        while (start <= run.text.size()) {
            size_t nl = run.text.find('\n', start);
            std::string piece = run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!piece.empty()) {
                auto label = engine::Label::createWithSystemFont(piece, "", run.size);
                label->setTextColor(run.color);
                // A piece that does not fit is moved whole to a new line and may then wrap inside
                // its own label. With width 100 and x at 70, a label 50 wide finds room 30 and
                // starts again at x 0.
                float room = width_ > 0 ? width_ - x : 0;
                if (width_ > 0 && label->getContentSize().width > room) {
                    if (x > 0) newLine();
                    label->setMaxLineWidth(width_);
                }
                label->setAnchorPoint(engine::Vec2(0, 0));
                label->setPosition(x, 0);
                x += label->getContentSize().width;
                textWidth = std::max(textWidth, x);
                lines.back().first.push_back(label);
                lines.back().second = std::max(lines.back().second, label->getContentSize().height);
                addChild(label);
            }
            if (nl == std::string::npos) break;
            newLine();
            start = nl + 1;
        }
    }
    float total = 0;
    for (auto& l : lines) total += l.second;
    float h = height_ > 0 ? height_ : total;
    float y = h;
    for (auto& [labels, lh] : lines) {
        y -= lh;
        for (auto& label : labels) label->setPositionY(y);
    }
    setContentSize(engine::Size(width_ > 0 ? width_ : textWidth, h));
}

} // namespace sim
