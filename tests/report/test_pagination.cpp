// The paginator on elements of fixed heights: splitting, moving, keeping together, templates,
// page breaks and the elements too tall for a frame.
#include "core/report/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kelvaris::core::report;

namespace {

// `lines` lines of `pitch` points; splits between lines unless `rigid`; a `picture` shrinks.
class Block final : public Flowable {
public:
    // The cases fill this by position, as in {"h", 2, 10, 14, 6} for two lines of 10 pt with 14 pt
    // before and 6 pt after, so changing the order of the fields changes their meaning.
    struct Shape {
        std::string name;
        int lines = 1;
        double pitch = 10;
        double before = 0, after = 0;
        bool rigid = false, picture = false;
    };
    explicit Block(Shape s) : s_(std::move(s)) {}
    const Shape& params() const { return s_; }

    double space_before() const override { return s_.before; }
    double space_after() const override { return s_.after; }
    // The width plays no part, which is why other code here can ask for the height with wrap(0).
    double wrap(double) const override { return s_.lines * s_.pitch; }
    // Returns a head that fits the height and a tail with the remaining lines, or nothing when
    // either part would be empty.
    std::optional<std::pair<FlowPtr, FlowPtr>> split(double, double height,
                                                     bool force) const override {
        if (s_.rigid)
            return std::nullopt;
        // The small addition keeps a line that fits exactly from being lost when the division
        // lands just below a whole number. A height of 734.17 at 10 pt gives 73 lines.
        int fit = static_cast<int>(std::floor(height / s_.pitch + 1e-9));
        // Forced, at least one line goes into the head even when it is taller than the frame;
        // without that, lines of 800 pt could never be placed one by one.
        if (force)
            fit = std::max(fit, 1);
        if (fit <= 0 || fit >= s_.lines)
            return std::nullopt;
        Shape head = s_, tail = s_;
        head.lines = fit;
        tail.lines = s_.lines - fit;
        // The rest continues the same element, so the space above it is not added a second time.
        tail.before = 0;
        return std::pair<FlowPtr, FlowPtr>{std::make_shared<Block>(head),
                                           std::make_shared<Block>(tail)};
    }
    // Null means there is nothing to shrink: the block is no picture, or it already fits.
    FlowPtr shrink_to(double, double height) const override {
        if (!s_.picture || wrap(0) <= height)
            return nullptr;
        Shape smaller = s_;
        // Sets the pitch so that the lines fill the given height exactly.
        smaller.pitch = height / s_.lines;
        return std::make_shared<Block>(smaller);
    }
    // The tests compare positions only, so there is nothing to draw.
    void draw(const Canvas&, QPointF, double) const override {}

private:
    Shape s_;
};

FlowItem block(Block::Shape s) { return FlowPtr(std::make_shared<Block>(std::move(s))); }

// Rows of 10 pt under a header of 20 pt.
class Rows final : public TableRows {
public:
    // Each part of a split table is as high as its header and its rows: 71 rows of 10 pt make 20 +
    // 710 = 730.
    Rows(std::size_t n, double height) { set_heights(20, std::vector<double>(n, height)); }
    void draw(const Canvas&, QPointF, std::size_t, std::size_t) const override {}
};

// Whole points keep the expected lines short: 734.17 is written as 734.
std::string rounded(double v) { return std::to_string(static_cast<long>(std::lround(v))); }

// "name<lines>" for a block ("name(h)" for a picture), "[…]" for a group, "(h)" otherwise.
std::string describe(const FlowPtr& f) {
    // A picture shows its height because scaling changes that; other blocks show their line count
    // because splitting changes that.
    if (const auto* b = dynamic_cast<const Block*>(f.get())) {
        if (b->params().picture)
            return b->params().name + "(" + rounded(b->wrap(0)) + ")";
        return b->params().name + std::to_string(b->params().lines);
    }
    // A group is recognised by having members; a table has none and ends up as its bare height
    // below.
    if (const auto members = f->unpack(); !members.empty()) {
        std::string s = "[";
        for (const FlowPtr& m : members)
            s += (s.size() > 1 ? " " : "") + describe(m);
        return s + "]";
    }
    return "(" + rounded(f->wrap(0)) + ")";
}

// One line per page: "P: a3@0 b2@30".
std::vector<std::string> layout(const std::vector<FlowItem>& items) {
    std::vector<std::string> out;
    // The positions count from the top of the frame, so the first element on a page stands at 0
    // whatever the margin.
    for (const Page& page : paginate(items)) {
        std::string line = page.orientation == Orientation::Portrait ? "P:" : "L:";
        for (const Placement& p : page.placements)
            line += " " + describe(p.flowable) + "@" + rounded(p.y);
        out.push_back(line);
    }
    return out;
}

using Lines = std::vector<std::string>;

// The list of pages is compared as a whole, so a page too many or too few fails like a wrong
// position.
struct Case {
    const char* what;
    std::vector<FlowItem> items;
    Lines pages;
};

void expect_layouts(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(layout(c.items), c.pages);
    }
}

} // namespace

// The frames are the A4 page less 15 mm at each side, 21 mm above and 17 mm below: 297 - 38 = 259
// mm high in portrait, 210 - 38 = 172 mm in landscape.
TEST(ReportPagination, FramesOfBothTemplates) {
    const PageTemplate p = page_template(Orientation::Portrait);
    const PageTemplate l = page_template(Orientation::Landscape);
    EXPECT_NEAR(p.page.width(), 595.276, 1e-3);
    EXPECT_NEAR(p.frame.width(), 510.236, 1e-3);
    EXPECT_NEAR(p.frame.height(), 259 * MM, 1e-9);
    EXPECT_NEAR(l.frame.width(), 756.850, 1e-3);
    EXPECT_NEAR(l.frame.height(), 172 * MM, 1e-9);
    for (const PageTemplate& t : {p, l}) {
        EXPECT_NEAR(t.frame.left(), 15 * MM, 1e-9);
        EXPECT_NEAR(t.frame.top(), 21 * MM, 1e-9);
        EXPECT_NEAR(t.page.height() - t.frame.bottom(), 17 * MM, 1e-9);
    }
}

// The portrait frame is 734.17 pt tall, the landscape frame 487.56 pt.
TEST(ReportPagination, SplitsMovesAndSpaces) {
    // In the second case a5 ends at 50 and the larger of 4 and 10 puts b2 at 60; b2 ends at 80 and
    // the larger of 0 and 2 puts c1 at 82. After a70 only 34.17 pt are left, too little for the
    // group of 20 + 6 + 20 = 46 pt, while after a10 it starts at 100 + 14 = 114.
    const std::vector<Case> cases = {
        {"a long element splits between lines, page after page",
         {block({"t", 150})},
         {"P: t73@0", "P: t73@0", "P: t4@0"}},
        {"the larger of space after and space before separates two elements",
         {block({"a", 5, 10, 0, 4}), block({"b", 2, 10, 10, 0}), block({"c", 1, 10, 2, 0})},
         {"P: a5@0 b2@60 c1@82"}},
        {"what does not fit the space left splits there",
         {block({"a", 5, 10, 0, 4}), block({"t", 100, 10, 10, 0})},
         {"P: a5@0 t67@60", "P: t33@0"}},
        {"space before is dropped at the top of a frame",
         {block({"a", 73}), block({"h", 1, 10, 20, 0})},
         {"P: a73@0", "P: h1@0"}},
        {"a rigid element that does not fit moves to the next page",
         {block({"a", 70}), block({"r", 5, 10, 0, 0, true})},
         {"P: a70@0", "P: r5@0"}},
        {"a group that does not fit the space left starts the next page",
         {block({"a", 70}),
          FlowPtr(make_keep_together({std::make_shared<Block>(Block::Shape{"h", 2, 10, 14, 6}),
                                      std::make_shared<Block>(Block::Shape{"b", 2})}))},
         {"P: a70@0", "P: [h2 b2]@0"}},
        {"a group that fits stays, its first member's space before kept",
         {block({"a", 10}),
          FlowPtr(make_keep_together({std::make_shared<Block>(Block::Shape{"h", 2, 10, 14, 6}),
                                      std::make_shared<Block>(Block::Shape{"b", 2})}))},
         {"P: a10@0 [h2 b2]@114"}},
    };
    expect_layouts(cases);
}

TEST(ReportPagination, ElementsTallerThanAFrameAlwaysEnd) {
    // The heading takes 20 pt and the 6 pt after it, so the picture gets 734.17 - 26 = 708 pt in
    // portrait and 487.56 - 26 = 462 pt in landscape. Its 14 pt before fall away at the top of the
    // frame.
    const auto group = [](double picture_height) {
        return FlowPtr(make_keep_together(
            {std::make_shared<Block>(Block::Shape{"h", 2, 10, 14, 6}),
             std::make_shared<Block>(Block::Shape{"pic", 1, picture_height, 0, 0, true, true})}));
    };
    // These are the inputs that could make a paginator open new pages forever. Each one must end,
    // by shrinking, by being taken apart, by a forced split or, when none of these works, by
    // overflowing its page once.
    const std::vector<Case> cases = {
        {"a picture is scaled to the frame's height",
         {block({"a", 3}), block({"pic", 1, 1000, 0, 0, true, true})},
         {"P: a3@0", "P: pic(734)@0"}},
        {"a picture under its heading is scaled so that both fit one frame",
         {block({"a", 3}), group(1000)},
         {"P: a3@0", "P: [h2 pic(708)]@0"}},
        {"on a landscape frame too",
         {NextTemplate{Orientation::Landscape}, PageBreak{}, group(600)},
         {"L: [h2 pic(462)]@0"}},
        {"a group that cannot shrink is laid out member by member",
         {FlowPtr(make_keep_together({std::make_shared<Block>(Block::Shape{"h", 2}),
                                      std::make_shared<Block>(Block::Shape{"t", 100})}))},
         {"P: h2@0 t71@20", "P: t29@0"}},
        {"an element that neither splits nor shrinks is placed overflowing, once",
         {block({"x", 1, 900, 0, 0, true}), block({"y", 1})},
         {"P: x1@0", "P: y1@0"}},
        {"lines taller than a frame go one per page",
         {block({"z", 3, 800})},
         {"P: z1@0", "P: z1@0", "P: z1@0"}},
    };
    expect_layouts(cases);
}

TEST(ReportPagination, TemplatesAndPageBreaks) {
    const NextTemplate landscape{Orientation::Landscape};
    const NextTemplate portrait{Orientation::Portrait};
    // A template switch alone ends no page: it waits for the next page to start, by a break or by
    // overflow. In the overflow case a60 leaves 134.17 pt, so 13 lines of b stay in portrait and
    // 17 go on in landscape.
    const std::vector<Case> cases = {
        {"an empty flow is one empty page", {}, {"P:"}},
        {"a switch and a break start the next page on the new template",
         {block({"a", 1}), landscape, PageBreak{}, block({"b", 1})},
         {"P: a1@0", "L: b1@0"}},
        {"a break on an empty page takes the pending template: no blank page",
         {block({"a", 1}), PageBreak{}, landscape, PageBreak{}, block({"b", 1})},
         {"P: a1@0", "L: b1@0"}},
        {"the first page itself when it is still empty",
         {landscape, PageBreak{}, block({"b", 1})},
         {"L: b1@0"}},
        {"and back",
         {block({"a", 1}), landscape, PageBreak{}, block({"b", 1}), portrait, PageBreak{},
          block({"c", 1})},
         {"P: a1@0", "L: b1@0", "P: c1@0"}},
        {"a break keeps the template",
         {landscape, PageBreak{}, block({"a", 1}), PageBreak{}, block({"b", 1})},
         {"L: a1@0", "L: b1@0"}},
        {"breaks on an empty page and at the end leave no page",
         {block({"a", 1}), PageBreak{}, PageBreak{}, block({"b", 1}), PageBreak{}},
         {"P: a1@0", "P: b1@0"}},
        {"a pending template also applies to a page that overflowed",
         {block({"a", 60}), landscape, block({"b", 30})},
         {"P: a60@0 b13@600", "L: b17@0"}},
        {"landscape frames hold fewer lines",
         {landscape, PageBreak{}, block({"t", 100})},
         {"L: t48@0", "L: t48@0", "L: t4@0"}},
    };
    expect_layouts(cases);
}

// The header is repeated on each part and counts in its height: 100 rows split into 71 and 29,
// which gives 20 + 710 = 730 and 20 + 290 = 310.
TEST(ReportPagination, TablesSplitBetweenRowsWithTheirHeader) {
    // 71 rows of 10 pt fit under the 20 pt header on a portrait frame.
    EXPECT_EQ(layout({make_table(std::make_shared<Rows>(100, 10))}),
              (Lines{"P: (730)@0", "P: (310)@0"}));
    // A part holds at least one row: with room for the header alone the table moves.
    EXPECT_EQ(layout({block({"a", 70}), make_table(std::make_shared<Rows>(5, 10))}),
              (Lines{"P: a70@0 (30)@700", "P: (60)@0"}));
    EXPECT_EQ(layout({block({"a", 72}), make_table(std::make_shared<Rows>(5, 10))}),
              (Lines{"P: a72@0", "P: (70)@0"}));
    // Rows taller than a frame: one per page, so the table ends.
    EXPECT_EQ(layout({make_table(std::make_shared<Rows>(3, 800))}),
              (Lines{"P: (820)@0", "P: (820)@0", "P: (820)@0"}));
    // A table without body rows is its header.
    EXPECT_EQ(layout({make_table(std::make_shared<Rows>(0, 10))}), (Lines{"P: (20)@0"}));
}
