#include "gui/gui_caseframe_manager.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/gui_shell.h"

// ---- Empty_Frame, Loading_Frame ---------------------------------------------------------------------

Empty_Frame::Empty_Frame(QWidget* container, App& app, GuiShell& gui_shell)
    : main_app(app),
      gui(gui_shell),
      data_manager(*app.get_data_manager()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()),
      main_frame(new MyFrame(container, data_manager)) {}

Empty_Frame::~Empty_Frame() { delete main_frame.data(); }

void Empty_Frame::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    if (main_frame) {
        main_frame->refresh_style();
    }
}

Loading_Frame::Loading_Frame(QWidget* container, App& app, GuiShell& gui_shell)
    : Empty_Frame(container, app, gui_shell) {
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(100);
    loading_label = new MyLabel(main_frame, data_manager, data_manager.language_text("loading"));
    layout->addWidget(loading_label, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addSpacing(100);
    layout->addStretch(1);
}

void Loading_Frame::refresh() {
    Empty_Frame::refresh();
    if (loading_label) {
        loading_label->refresh_style();
        loading_label->setText(data_manager.language_text("loading"));
    }
}

// ---- CaseFrameManager ---------------------------------------------------------------------------------

CaseFrameManager::CaseFrameManager(QWidget* container, App& app, GuiShell& gui_shell)
    : MyFrame(container, *app.get_data_manager()), main_app(app), gui(gui_shell), stack_(new QStackedLayout(this)) {
    stack_->setContentsMargins(0, 0, 0, 0);
    show_empty_frame();
}

CaseFrameManager::~CaseFrameManager() { frames.clear(); }

CaseFrame* CaseFrameManager::find_frame(std::type_index kind) const {
    for (const Held& held : frames) {
        if (held.kind == kind) {
            return held.frame.get();
        }
    }
    return nullptr;
}

std::vector<std::type_index> CaseFrameManager::held_kinds() const {
    std::vector<std::type_index> kinds;
    for (const Held& held : frames) {
        kinds.push_back(held.kind);
    }
    return kinds;
}

CaseFrame* CaseFrameManager::store_frame(std::type_index kind, std::unique_ptr<CaseFrame> frame) {
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        if (it->kind == kind) {
            if (it->frame.get() == frame.get()) {
                break;
            }
            std::unique_ptr<CaseFrame> old = std::move(it->frame);
            frames.erase(it);
            destroy(std::move(old));
            break;
        }
    }
    CaseFrame* raw = frame.get();
    if (QWidget* widget = raw->get_main_frame()) {
        widget->setParent(this);
        stack_->addWidget(widget);
    }
    frames.push_back({kind, std::move(frame)});
    return raw;
}

void CaseFrameManager::show_frame(std::type_index kind) {
    CaseFrame* frame = find_frame(kind);
    if (frame == nullptr) {
        return;
    }
    if (QWidget* widget = frame->get_main_frame()) {
        if (stack_->indexOf(widget) < 0) {
            // A hidden default frame is laid out again.
            stack_->addWidget(widget);
        }
        stack_->setCurrentWidget(widget);
        widget->show();
        widget->raise();
        // A frame built while another one showed (the loading frame) is laid out for that one's size,
        // with its rows squeezed on top of each other; a paint before its own size has reached the
        // areas around it would draw them so.
        settle_layouts();
    }
    destroy_frames(frame);
}

void CaseFrameManager::destroy_frames(CaseFrame* shown) {
    std::vector<std::unique_ptr<CaseFrame>> marked;
    for (auto it = frames.begin(); it != frames.end();) {
        if (it->frame.get() == shown) {
            ++it;
            continue;
        }
        if (it->kind == default_frame_class) {
            if (QWidget* widget = it->frame->get_main_frame()) {
                stack_->removeWidget(widget);
                widget->hide();
            }
            ++it;
            continue;
        }
        marked.push_back(std::move(it->frame));
        it = frames.erase(it);
    }
    for (auto& frame : marked) {
        destroy(std::move(frame));
    }
}

void CaseFrameManager::destroy(std::unique_ptr<CaseFrame> frame) {
    // A frame may be destroyed from inside one of its own handlers (a back button): take it out of
    // sight now and free it once control is back in the event loop.
    if (QWidget* widget = frame->get_main_frame()) {
        stack_->removeWidget(widget);
        widget->hide();
    }
    auto* carrier = new QObject(this);
    QObject::connect(carrier, &QObject::destroyed, [held = std::shared_ptr<CaseFrame>(std::move(frame))]() mutable {
        held.reset();
    });
    carrier->deleteLater();
}

CaseFrame* CaseFrameManager::show_empty_frame() { return show_held_or_new<Empty_Frame>(); }

CaseFrame* CaseFrameManager::show_loading_frame() { return show_held_or_new<Loading_Frame>(); }

void CaseFrameManager::refresh() {
    for (const Held& held : frames) {
        held.frame->refresh();
    }
}

void CaseFrameManager::settle_layouts() {
    // Each layout that takes its new size asks the one around it in a request of its own, which one
    // delivery does not reach yet: one delivery for every level up to the window.
    for (QWidget* level = this; level != nullptr; level = level->parentWidget()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

void CaseFrameManager::draw_now() {
    settle_layouts();
    repaint();
}
