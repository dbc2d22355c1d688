#pragma once

#include <QPointer>
#include <QStackedLayout>
#include <memory>
#include <typeindex>
#include <vector>

#include "core/data_tables.h"
#include "gui/style_classes/style_classes.h"

class App;
class GuiShell;

// A frame that a content switcher can hold: a plain object owning its widget.
class CaseFrame {
public:
    virtual ~CaseFrame() = default;
    virtual QWidget* get_main_frame() const = 0;
    virtual void refresh() = 0;
};

class Empty_Frame : public CaseFrame {
public:
    Empty_Frame(QWidget* container, App& main_app, GuiShell& gui);
    ~Empty_Frame() override;
    QWidget* get_main_frame() const override { return main_frame; }
    void refresh() override;

protected:
    App& main_app;
    GuiShell& gui;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    QPointer<MyFrame> main_frame;
};

class Loading_Frame : public Empty_Frame {
public:
    Loading_Frame(QWidget* container, App& main_app, GuiShell& gui);
    void refresh() override;
    MyLabel* get_loading_label() const { return loading_label; }

private:
    QPointer<MyLabel> loading_label;
};

// Shows one of several frames in one area. The frame of the default kind is only hidden when another
// is shown; every other frame is destroyed, so each show builds its frame afresh.
class CaseFrameManager : public MyFrame {
    Q_OBJECT
public:
    CaseFrameManager(QWidget* container, App& main_app, GuiShell& gui);
    ~CaseFrameManager() override;

    void destroy_frames(CaseFrame* shown);
    void show_frame(std::type_index kind);
    CaseFrame* show_empty_frame();
    CaseFrame* show_loading_frame();
    void refresh();

    // The subclasses' show operations: a new frame replaces a held one of its kind and is shown.
    template <class Frame>
    Frame* show_new_frame(std::unique_ptr<Frame> frame) {
        Frame* raw = frame.get();
        store_frame(typeid(Frame), std::move(frame));
        show_frame(typeid(Frame));
        return raw;
    }
    template <class Frame>
    Frame* get_frame() const {
        return static_cast<Frame*>(find_frame(typeid(Frame)));
    }
    CaseFrame* find_frame(std::type_index kind) const;
    std::vector<std::type_index> held_kinds() const;
    // Lets the loading text be drawn before a query blocks the event loop.
    void draw_now();

protected:
    // Shows the held frame of a kind, creating it first when none is held.
    template <class Frame>
    Frame* show_held_or_new() {
        auto* held = get_frame<Frame>();
        if (held == nullptr) {
            held = static_cast<Frame*>(store_frame(typeid(Frame), std::make_unique<Frame>(this, main_app, gui)));
        }
        show_frame(typeid(Frame));
        return held;
    }
    CaseFrame* store_frame(std::type_index kind, std::unique_ptr<CaseFrame> frame);

    App& main_app;
    GuiShell& gui;
    std::type_index default_frame_class = typeid(Empty_Frame);

private:
    struct Held {
        std::type_index kind;
        std::unique_ptr<CaseFrame> frame;
    };
    void destroy(std::unique_ptr<CaseFrame> frame);
    // Brings the shown frame and every area around it to their sizes now, before anything is painted.
    void settle_layouts();

    QStackedLayout* stack_;
    std::vector<Held> frames;
};
