#pragma once

namespace fret {

class ScreenModel;

// A view of the screen model. The core tells it when a frame is due; the view
// decides how to bring its picture up to date.
class Display {
public:
    virtual ~Display() = default;

    // Brings the view fully up to date with the model now.
    virtual void present(ScreenModel& model) = 0;
    // Called often during long output; presents when the last frame is older
    // than a few milliseconds, so a long table scrolls smoothly without
    // costing a frame per character.
    virtual void output_progress(ScreenModel& model) = 0;
    virtual void bell() = 0;
};

// The view of a screen that exists in memory only.
class NoDisplay final : public Display {
public:
    void present(ScreenModel&) override {}
    void output_progress(ScreenModel&) override {}
    void bell() override {}
};

}  // namespace fret
