/*
 * Turns a tree of layout entries into rectangles, one axis at a time. Calc works up from the
 * children to find how small each entry may be and whether it stretches, and ApplyOptions puts the
 * caller's options on top. Set then works down and hands out positions and sizes. Layout runs that
 * pair for widths and then for heights. Scroll view content waits for the vertical Set, because
 * the choice of scrollbars needs both sides of the view.
 */
#include "platform/ui/GUILayoutEntry.h"

#include <algorithm>
#include <limits>

namespace ui {
namespace {

using Entry = GUILayoutEntry;
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// One axis of the layout, as member pointers, so both axes share the code.
struct Axis {
    float Entry::*min;
    float Entry::*max;
    bool Entry::*stretch;
    Entry::AxisOptions Entry::*options;
    int RectOffset::*lead;
    int RectOffset::*trail;
    float render::Rect::*pos;
    float render::Rect::*size;
    Entry::Kind along;  // the group kind that stacks on this axis
};

constexpr Axis kHorizontal{&Entry::minWidth,    &Entry::maxWidth, &Entry::stretchWidth, &Entry::widthOptions, &RectOffset::left,
                           &RectOffset::right,  &render::Rect::x, &render::Rect::width, Entry::Kind::Horizontal};
constexpr Axis kVertical{&Entry::minHeight,    &Entry::maxHeight, &Entry::stretchHeight, &Entry::heightOptions, &RectOffset::top,
                         &RectOffset::bottom,  &render::Rect::y,  &render::Rect::height, Entry::Kind::Vertical};

// Settles an entry's limits on one axis and keeps min <= max, which std::clamp in Set relies on. A
// fixed size beats the other options. The maximum is applied before the minimum, so the minimum
// wins a conflict: min 50 with max 30 gives 50. Without stretch, max equals min and the entry does
// not grow.
void ApplyOptions(Entry& e, const Axis& a) {
    const Entry::AxisOptions& o = e.*a.options;
    float& min = e.*a.min;
    float& max = e.*a.max;
    bool& stretch = e.*a.stretch;
    if (o.fixed) {
        min = max = std::max(0.0f, *o.fixed);
        stretch = false;
        return;
    }
    if (o.expand) stretch = *o.expand;
    if (o.max) min = std::min(min, *o.max);
    if (o.min) min = std::max(min, *o.min);
    max = stretch ? (o.max ? std::max(min, *o.max) : kUnbounded) : min;
}

// Neighbouring margins overlap instead of adding up: a trailing 4 followed by a leading 2 leaves a
// gap of 4.
float Gap(int previousTrail, int lead, bool first) { return static_cast<float>(first ? lead : std::max(previousTrail, lead)); }

void Calc(Entry& e, const Axis& a) {
    if (e.kind == Entry::Kind::Control) return;
    if (e.kind == Entry::Kind::ScrollView) {
        Calc(*e.content, a);
        // The content's size is not passed on to the parent, so the view can be smaller than its
        // content and scroll.
        e.*a.min = 0.0f;
        e.*a.stretch = true;
        ApplyOptions(e, a);
        return;
    }
    // Along the stacking axis sizes and gaps add up. Across it the neediest child decides:
    // children of 100 and 60 with margins of 4 on both sides ask for 108.
    const bool along = e.kind == a.along;
    float min = 0.0f;
    float max = 0.0f;
    bool stretch = false;
    int trail = 0;
    for (std::size_t i = 0; i < e.children.size(); ++i) {
        Entry& c = *e.children[i];
        Calc(c, a);
        const int lead = c.margin.*a.lead;
        if (along) {
            const float gap = Gap(trail, lead, i == 0);
            min += gap + c.*a.min;
            max += gap + c.*a.max;
        } else {
            const float margins = static_cast<float>(lead + c.margin.*a.trail);
            min = std::max(min, c.*a.min + margins);
            max = std::max(max, c.*a.max + margins);
        }
        trail = c.margin.*a.trail;
        stretch = stretch || c.*a.stretch;
    }
    const float padding = static_cast<float>(e.padding.*a.lead + e.padding.*a.trail);
    // The last trailing margin has no neighbour to overlap with, so it is added here; an empty
    // group has only its padding.
    if (along && !e.children.empty()) {
        min += static_cast<float>(trail);
        max += static_cast<float>(trail);
    }
    e.*a.min = min + padding;
    e.*a.max = max + padding;
    e.*a.stretch = stretch;
    ApplyOptions(e, a);
}

void Set(Entry& e, const Axis& a, float pos, float size, float verticalBar, float horizontalBar);

void LayoutScrollContent(Entry& e, float verticalBar, float horizontalBar) {
    Entry& content = *e.content;
    const float w = e.rect.width;
    const float h = e.rect.height;
    // Each bar takes room from the other side, so one can force the other. With bars of 15,
    // content of 90 by 110 in a 100 by 100 view needs the vertical bar, which leaves 85 across and
    // so calls for the horizontal one too. No third check is needed: needV can only change last
    // when needH is already set.
    bool needV = content.minHeight > h;
    bool needH = content.minWidth > w - (needV ? verticalBar : 0.0f);
    if (needH && !needV) needV = content.minHeight > h - horizontalBar;
    const float visibleW = std::max(0.0f, w - (needV ? verticalBar : 0.0f));
    const float visibleH = std::max(0.0f, h - (needH ? horizontalBar : 0.0f));
    Set(content, kHorizontal, 0.0f, std::max(content.minWidth, visibleW), verticalBar, horizontalBar);
    Set(content, kVertical, 0.0f, std::max(content.minHeight, visibleH), verticalBar, horizontalBar);
}

void Set(Entry& e, const Axis& a, float pos, float size, float verticalBar, float horizontalBar) {
    e.rect.*a.pos = pos;
    e.rect.*a.size = size;
    if (e.kind == Entry::Kind::Control) return;
    if (e.kind == Entry::Kind::ScrollView) {
        // The horizontal pass stops at the view itself, since its height is not known yet.
        if (a.pos == &render::Rect::y) LayoutScrollContent(e, verticalBar, horizontalBar);
        return;
    }
    const float start = pos + static_cast<float>(e.padding.*a.lead);
    const float avail = size - static_cast<float>(e.padding.*a.lead + e.padding.*a.trail);
    if (e.kind != a.along) {
        for (auto& child : e.children) {
            Entry& c = *child;
            const float lead = static_cast<float>(c.margin.*a.lead);
            const float room = avail - lead - static_cast<float>(c.margin.*a.trail);
            // A child without stretch has equal limits and keeps its minimum; one too large for
            // the room overflows rather than shrinks.
            Set(c, a, start + lead, std::clamp(room, c.*a.min, c.*a.max), verticalBar, horizontalBar);
        }
        return;
    }
    // Along the group: every child gets its minimum; the room left is shared evenly among the
    // children that stretch, each up to its maximum.
    const std::size_t n = e.children.size();
    std::vector<float> gaps(n), sizes(n);
    float used = 0.0f;
    int trail = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& c = *e.children[i];
        gaps[i] = Gap(trail, c.margin.*a.lead, i == 0);
        trail = c.margin.*a.trail;
        sizes[i] = c.*a.min;
        used += gaps[i] + sizes[i];
    }
    if (n > 0) used += static_cast<float>(trail);
    float left = avail - used;
    // One round is not enough when a child reaches its maximum. With 100 left, one child able to
    // take 20 and one unbounded, the first round adds 20 and 50, and the second gives the last 30
    // to the unbounded child. If the minimums already exceed the space, left is negative and the
    // children overflow.
    while (left > 0.001f) {
        std::size_t growing = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (sizes[i] < e.children[i].get()->*a.max) ++growing;
        if (growing == 0) break;
        const float share = left / static_cast<float>(growing);
        for (std::size_t i = 0; i < n; ++i) {
            const float room = e.children[i].get()->*a.max - sizes[i];
            if (room <= 0.0f) continue;
            const float add = std::min(share, room);
            sizes[i] += add;
            left -= add;
        }
    }
    float cursor = start;
    for (std::size_t i = 0; i < n; ++i) {
        cursor += gaps[i];
        Set(*e.children[i], a, cursor, sizes[i], verticalBar, horizontalBar);
        cursor += sizes[i];
    }
}

}  // namespace

// A control drops the style's padding because CalcSize already counts it in the size. When an
// option is repeated, the last one wins.
GUILayoutEntry::GUILayoutEntry(Kind kind, const GUIStyle& style, const GUILayoutOptions& options)
    : kind(kind), margin(style.margin), padding(kind == Kind::Control ? RectOffset{} : style.padding) {
    for (const GUILayoutOption& o : options) {
        switch (o.kind) {
            case GUILayoutOption::Kind::Width: widthOptions.fixed = o.value; break;
            case GUILayoutOption::Kind::Height: heightOptions.fixed = o.value; break;
            case GUILayoutOption::Kind::MinWidth: widthOptions.min = o.value; break;
            case GUILayoutOption::Kind::MaxWidth: widthOptions.max = o.value; break;
            case GUILayoutOption::Kind::MinHeight: heightOptions.min = o.value; break;
            case GUILayoutOption::Kind::MaxHeight: heightOptions.max = o.value; break;
            case GUILayoutOption::Kind::ExpandWidth: widthOptions.expand = o.value != 0.0f; break;
            case GUILayoutOption::Kind::ExpandHeight: heightOptions.expand = o.value != 0.0f; break;
        }
    }
    // The content is a Vertical entry, so this recursion ends after one step.
    if (kind == Kind::ScrollView) content = std::make_unique<GUILayoutEntry>(Kind::Vertical, GUIStyle{}, GUILayoutOptions{});
}

// The maximums are left to ApplyOptions, which derives them from the minimum and the stretch flag.
void GUILayoutEntry::SetControlSize(float width, float height, bool stretchW, bool stretchH) {
    minWidth = width;
    minHeight = height;
    stretchWidth = stretchW;
    stretchHeight = stretchH;
    ApplyOptions(*this, kHorizontal);
    ApplyOptions(*this, kVertical);
}

// Set for heights must come last: LayoutScrollContent reads the content's minimum on both axes and
// the view's finished width.
void GUILayoutEntry::Layout(GUILayoutEntry& root, float width, float height, float verticalBar, float horizontalBar) {
    Calc(root, kHorizontal);
    Set(root, kHorizontal, 0.0f, width, verticalBar, horizontalBar);
    Calc(root, kVertical);
    Set(root, kVertical, 0.0f, height, verticalBar, horizontalBar);
}

}  // namespace ui
