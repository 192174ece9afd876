#pragma once
// Turns the pie's values into slices. The pie keeps the chrome (frame, titles, legend) and gives this
// view only the square left for the slices; keeping the slice maths here lets the view be turned as a
// whole for the selected slice without moving the titles. It shares the pie's coordinates, so hit
// points and label positions need no conversion between the two.
//
// The pie owns the values; it hands them to this view, which shows them (and, while an update runs, the
// values eased between the old ones and the new). One pass (render) draws from what the pie handed over
// before it: the colours and selection look of the pie (its pie frame), the square, the selected slice.
// Layout comes first: the sum drawn with, the radius less the room outside labels need. Then drawing: the
// background; every slice but the selected one, in index order; the selected one last, pushed further
// out and outlined in the selection's style; the data labels. Each drawn slice leaves a hit area and
// a centre point behind for the pie's hit test and tooltip. The pie brings a selected slice to its
// side before the pass.
//
// Time: the load animation covers the pie with a shape layer in the background colour and uncovers it
// frame by frame; a data update is armed when it is handed over, draws the old values until its start,
// then eases the recorded slices from their old size to the new one. A start delay waits on a one-shot timer; the moves run on
// the core's animation driver, which ends at its first frame a move whose duration cannot be timed.
//
// Angles are radians measured from the left: the point at distance d along angle a is found by going
// d cos a to the left of the centre and d sin a above it. A quarter turn therefore points up, and
// angles grow clockwise on screen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ChartCore/IKivoHitArea.h"
#include "ChartCore/KivoChartLoadAnimation.h"
#include "KivoCore/IKivoRenderEngine.h"
#include "KivoCore/KivoAnimation.h"
#include "KivoCore/KivoGeometry.h"
#include "OmbriPie/KivoOmbriPieExport.h"
#include "Platform/graphics/color.h"
#include "Platform/graphics/path.h"
#include "Platform/ui/view.h"

class OmbriPie;

namespace kivo::detail {
struct PieFrame;
class PieData;
class PieValues;
enum class PieUpdateKind;
struct PieLook;
struct PiePassCache;
struct PieLoadMotion;
struct PieUpdateMotion;
struct PieTestAccess;
}  // namespace kivo::detail

namespace plat {
class ShapeLayer;
namespace dispatch {
class AsyncSemaphore;
}
}  // namespace plat

class KIVO_PIE_EXPORT OmbriPieControl : public plat::View {
public:
    // The pie is held weakly: the pie owns this view.
    static std::shared_ptr<OmbriPieControl> create(const std::shared_ptr<OmbriPie>& pie, const plat::Rect& frame);
    // Without a pie, as a plain view or an interface file makes it: the view keeps its defaults and
    // draws nothing, as it has no pie to take labels, colours and selection from.
    static std::shared_ptr<OmbriPieControl> create(const plat::Rect& frame = {});
    // From an interface file; raises plat::CoderException.
    static std::shared_ptr<OmbriPieControl> create(const plat::Coder& coder);
    // Stops its timers: nothing fires into a view that has gone.
    ~OmbriPieControl() override;

    // Null once the pie is gone.
    std::shared_ptr<OmbriPie> pie() const { return _pie.lock(); }

    // Asks for a drawing pass of this view.
    void invalidate() { setNeedsDisplay(); }
    // Whether the pie handed over a square with room in it.
    bool isRectValid() const;

    // ---- Drawing ----
    // Nothing without an engine, a pie or a square with room; else the drawing pass, then the load
    // animation when it has not played yet (or its mode changed since it last played).
    void drawRect(plat::Context& context, const plat::Rect& rect) override;
    // The drawing pass (see the header's comment).
    void render(const std::shared_ptr<IKivoRenderEngine>& engine);
    // One slice, from the running angle `angle` (radians) with the push `offset` (points) and the
    // radii `r` and `irad`. `offsets`, when it has an entry for the slice, decides by its sign alone
    // whether the slice is pushed. The selected pass draws only the selected slice, pushed further.
    // `startAngle`, `innerRadius` and `maxoff` are not read: the pass hands them for symmetry.
    void renderSlice(const std::shared_ptr<IKivoRenderEngine>& engine, double startAngle, std::int64_t i, bool reversed,
                     double innerRadius, double offset, const std::vector<double>* offsets, double angle, double cx0, double cy0,
                     double r, double maxoff, double irad, double sum, bool renderSelected);
    // Places the data label of one slice (same arguments as renderSlice; `renderSelected` says the
    // slice is the selected one).
    void renderSliceDataLabel(const std::shared_ptr<IKivoRenderEngine>& engine, double startAngle, std::int64_t i, bool reversed,
                              double innerRadius, double offset, const std::vector<double>* offsets, double angle, double cx0,
                              double cy0, double r, double maxoff, double irad, double sum, bool renderSelected);
    // What the pie owns and the pass reads, fixed until the pie hands the next one. Named apart from
    // the view's own setFrame(Rect), which it must not hide.
    KIVO_PIE_NO_EXPORT void setPieFrame(std::shared_ptr<const kivo::detail::PieFrame> frame);
    // The mid angle (radians) of each slice the next pass draws, with the sum it draws with.
    std::vector<double> drawnMidAngles() const;
    // The selected slice when it is one of the slices the next pass draws, else -1.
    std::int64_t validSelectedIndex() const;
    // The pie's `angle` (degrees) from its selected-item position: left 0, top 90, right 180,
    // bottom 270; other positions leave it.
    void getPieAngle();
    // The nearest view from the pie's superview upward whose background shows (alpha above 0).
    std::shared_ptr<plat::View> getSuperView() const;

    // ---- Load animation ----
    // Covers the pie and starts uncovering it (after the load animation's start delay, the start timer
    // calls _startLoadAnimation). A load animation still waiting or running is removed first.
    void startLoadAnimation();
    // Removes the cover and its timers; the pie shows whole.
    void stopLoadAnimation();
    // Whether a load animation waits for its start or runs.
    bool isLoadAnimating() const;
    // The cover while the load animation runs, else null.
    const std::shared_ptr<plat::ShapeLayer>& animationLayer() const;

    // ---- Data (the pie's, handed over) ----
    // The pie's values and labels as bound now. Outside an update they show at the next pass and are
    // where the next update starts from; while an update waits or runs, it ends at them.
    KIVO_PIE_NO_EXPORT void setPieData(std::shared_ptr<const kivo::detail::PieData> data);
    // One signed value per slice: the pie's, or while an update runs the values eased between.
    const std::vector<double>& values() const;
    // The sum of the magnitudes of those values.
    double sum() const;
    // The values on screen when no update is waiting or running: where the next update starts from.
    const std::vector<double>& preValues() const;
    // The pie's labels as they were with those values: an update that draws the old values names
    // their slices by them.
    const std::vector<std::string>& preLabels() const;

    // ---- Data updates ----
    // Serialises the updates: one permit, taken by the pie's binding before it hands an update over and
    // given back by the end of that update's animation.
    const std::shared_ptr<plat::dispatch::AsyncSemaphore>& semaphore() const;
    // The recorded changes of one update: the values and slice indices of each kind.
    struct ValueChanges {
        std::vector<double> added, removed, changed;
        std::vector<std::int64_t> addedAt, removedAt, changedAt;
    };
    // Takes an update over, toward the values it holds now (see the overload below). It takes no permit
    // of the semaphore, so its end gives none back.
    void handOverUpdate(ValueChanges changes);
    // Takes an update over together with the data it ends at, and arms its start (after its start
    // delay, read now): until then the passes draw the old values, then the first kind that has values
    // eases to the new ones. A view that has drawn no pie yet has none to ease from, and an update with
    // no values recorded has nothing to ease: the data simply shows, and the permit is given back. One
    // handed over while another waits or runs takes its place. `holdingPermit`: the caller took the
    // semaphore's permit for this update, and the update gives it back when it ends.
    KIVO_PIE_NO_EXPORT void handOverUpdate(ValueChanges changes, std::shared_ptr<const kivo::detail::PieData> data,
                                           bool holdingPermit);
    // Whether an update was handed over and has not started yet.
    bool isUpdateAnimated() const;
    // Whether an update was handed over and has not ended yet.
    bool isUpdating() const;
    // One tick of each kind of update: a slice grows from nothing, shrinks to nothing, or moves from
    // its old value to its new one.
    void increasePieSliceAnimation();
    void reducePieSliceAnimation();
    void changePieSliceAnimation();

    // The turn the transform applies now (radians, atan2 of its matrix).
    double appliedRotation() const;
    // `angle` (radians) brought into [-pi, pi): the same turn, the short way round.
    static double shortestTurn(double angle);

    // The sweep of a value: |v| / sum of a full turn, and exactly a full turn when |v| is the sum
    // (within 1e-10). A sum of 0 makes every slice a full turn.
    static double sweep(double value, double sum);

    // ---- What the pie hands over in each of its passes ----
    // The pie's square in this view's coordinates; null when the pie had no room for one.
    const std::shared_ptr<KivoRect>& rectPie() const;
    void setRectPie(std::shared_ptr<KivoRect> rect);
    const std::shared_ptr<IKivoRenderEngine>& engine() const;
    void setEngine(std::shared_ptr<IKivoRenderEngine> engine);
    // The selected slice, -1 for none (0 until the pie's first pass sets it).
    std::int64_t selectedIndex() const;
    void setSelectedIndex(std::int64_t index);

    // ---- Settings the pie forwards (plain stores: the pie decides what it redraws) ----
    // Degrees; where slice 0 begins.
    double startAngle() const;
    void setStartAngle(double angle);
    // Fraction of the radius; above 0 draws a doughnut.
    double innerRadius() const;
    void setInnerRadius(double radius);
    // Fractions of the radius: the push of every slice, and the extra push of the selected one.
    double offset() const;
    void setOffset(double offset);
    double selectedItemOffset() const;
    void setSelectedItemOffset(double offset);
    double sliceBorderWidth() const;
    void setSliceBorderWidth(double width);
    // Slices run counter-clockwise.
    bool reversed() const;
    void setReversed(bool reversed);
    bool isAnimated() const;
    void setIsAnimated(bool animated);
    const std::shared_ptr<KivoChartLoadAnimation>& loadAnimation() const;
    void setLoadAnimation(std::shared_ptr<KivoChartLoadAnimation> animation);
    const std::shared_ptr<KivoAnimation>& updateAnimation() const;
    void setUpdateAnimation(std::shared_ptr<KivoAnimation> animation);
    // Half the smaller side of the view when the load animation started: the cover's outer radius.
    double animationRadius() const;
    void setAnimationRadius(double radius);
    // The load animation has not run yet.
    bool firstLoad() const;
    void setFirstLoad(bool firstLoad);
    // Which load animation is running, kept so that frames drawn later know how to cover the slices.
    std::int64_t animationMode() const;
    void setAnimationMode(std::int64_t mode);
    // Gap between the pie and labels outside it.
    double padding() const;
    void setPadding(double padding);
    // Radians: the turn applied to this view's transform.
    double rotationAngle() const;
    void setRotationAngle(double angle);

    // ---- Geometry of the last pass ----
    double radius() const;
    void setRadius(double radius);
    double innerR() const;
    void setInnerR(double radius);
    // Mid angle (radians) of each slice; the first n entries belong to slices 0 … n-1.
    std::vector<double>& angles();
    const std::vector<double>& angles() const;
    // Hit areas of the drawn slices in drawing order, and each one's centre point.
    std::vector<std::shared_ptr<IKivoHitArea>>& areas();
    const std::vector<std::shared_ptr<IKivoHitArea>>& areas() const;
    std::vector<std::shared_ptr<KivoPoint>>& sliceCenterPoints();
    const std::vector<std::shared_ptr<KivoPoint>>& sliceCenterPoints() const;

    static constexpr double DefaultPadding = 3.0;
    // Values whose magnitude is within this of the sum take a full turn.
    static constexpr double FullTurnTolerance = 1e-10;

protected:
    OmbriPieControl(const std::shared_ptr<OmbriPie>& pie, const plat::Rect& frame);
    void initialize() override;

private:
    friend struct kivo::detail::PieTestAccess;

    // The load animation's covers: the ring outside `radius` up to the animation's radius, and the
    // part of the disc that a slice from `startAngle` over `sweepAngle` leaves covered.
    KIVO_PIE_NO_EXPORT plat::Path _getPiePath(double cx, double cy, double radius) const;
    KIVO_PIE_NO_EXPORT plat::Path _getPiePath(double cx, double cy, double radius, double startAngle, double sweepAngle) const;
    KIVO_PIE_NO_EXPORT static double _getcolorAlpha(const plat::Color& color);
    // The start of the load animation, after its delay.
    KIVO_PIE_NO_EXPORT void _startLoadAnimation();
    // One frame of the load animation, `t` seconds after its start; the last removes the cover.
    KIVO_PIE_NO_EXPORT void _loadAnimationTimerTask(double t, double duration, bool last);
    // The two halves of a pass: layout writes the pass's geometry, drawing reads it and the frame.
    KIVO_PIE_NO_EXPORT void layoutPass();
    KIVO_PIE_NO_EXPORT void drawPass(const std::shared_ptr<IKivoRenderEngine>& engine);
    // Draws one segment about (cx, cy) and records its hit area and centre point.
    KIVO_PIE_NO_EXPORT void _drawSlice(const std::shared_ptr<IKivoRenderEngine>& engine, std::int64_t i, bool reversed, double cx,
                                       double cy, double r, double irad, double angle, double sweep, bool selected);
    // The labels of the slices as a pass draws them.
    KIVO_PIE_NO_EXPORT const std::vector<std::string>& drawnLabels() const;
    // The start of a handed-over update (after its start delay): the first kind that has values runs.
    KIVO_PIE_NO_EXPORT void startUpdateAnimation();
    // One frame of the running update, `t` seconds after its start: the tick of its kind, or the end.
    KIVO_PIE_NO_EXPORT void updateAnimationStep(double t, double duration, bool last);
    // One frame of `kind` at the time the running update stands at, or its end when the pie has
    // nothing left to show (such a pie cannot be eased). Nothing while no update eases.
    KIVO_PIE_NO_EXPORT void updateFrame(kivo::detail::PieUpdateKind kind);
    // Shows the final values, stops the move and gives the permit back.
    KIVO_PIE_NO_EXPORT void finishUpdate();

    std::weak_ptr<OmbriPie> _pie;
    // The parts, one per concern: how it draws, its data and pending change, what its last pass left,
    // and its two animations.
    std::unique_ptr<kivo::detail::PieLook> _look;
    std::unique_ptr<kivo::detail::PieValues> _data;
    std::unique_ptr<kivo::detail::PiePassCache> _pass;
    std::unique_ptr<kivo::detail::PieLoadMotion> _load;
    std::unique_ptr<kivo::detail::PieUpdateMotion> _update;
};
