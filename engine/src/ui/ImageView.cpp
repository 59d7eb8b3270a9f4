// Image view: one image part sized like the widget.
#include "engine/ui/ImageView.h"

namespace engine::ui {

// Shows one ImagePart at z-order -1 and keeps its size in step with the widget: a load hands the
// image's natural size to the widget, and onSizeChanged() lays the image out in the resulting box.
ImageViewPtr ImageView::create() { return createNode<ImageView>(); }

ImageViewPtr ImageView::create(const std::string& name, TextureResType type) {
    auto view = create();
    view->loadTexture(name, type);
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    image_.attach(*this, -1);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    try {
        image_.load(name, type);
    } catch (...) {
        // A failed load leaves the part empty, so this passes on a zero size before the error
        // travels further.
        updateContentSizeWithTextureSize(image_.getNaturalSize());
        throw;
    }
    updateContentSizeWithTextureSize(image_.getNaturalSize());
}

void ImageView::setScale9Enabled(bool enabled) {
    if (enabled == image_.isScale9Enabled()) return;
    image_.setScale9Enabled(enabled);
    if (enabled) {
        // The flag is saved here and restored on switching off. The early return above keeps a
        // repeated enable from overwriting the saved value.
        prevIgnoreSize_ = ignoreSize_;
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(prevIgnoreSize_);
    }
}

void ImageView::setCapInsets(const Rect& capInsets) {
    image_.setCapInsets(capInsets);
    onSizeChanged();
}

void ImageView::onSizeChanged() { image_.layout(contentSize_, !image_.isScale9Enabled() && ignoreSize_); }

} // namespace engine::ui
