// Rich-text node of the native game (bridge ids 13 and 14): lays out runs written
// "{text[fc:r,g,b][fs:n]}...{/text}" and plain text, wrapping at its width; its content size becomes the
// text's (a fixed height given at creation is kept).
#pragma once

#include "engine/Node.h"

#include <string>

namespace sim {

class RichText : public engine::Node {
public:
    static std::shared_ptr<RichText> create(float width, float height);
    bool init(float width, float height);
    // Raises engine::TracedError on a run that is not closed or a malformed colour or size.
    void loadText(const std::string& markup);
    const std::string& text() const { return markup_; }

protected:
    RichText() = default;
    friend class engine::Node;

private:
    float width_ = 0, height_ = 0;
    std::string markup_;
};

} // namespace sim
