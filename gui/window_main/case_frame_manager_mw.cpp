/*
 * Switches between the pages of a stacked layout: a notebook page built once by the constructor
 * and reused, and at most one further page owned by page_. The functions that open a page build
 * it, hand its ownership to show_page and return a plain pointer, which is good only until that
 * page is replaced or the notebook comes back. Both ways of leaving a page run through
 * destroy_page, which tells the page first and leaves the deletion to the event loop.
 */
#include "gui/window_main/case_frame_manager_mw.h"

#include <QStackedLayout>

#include "gui/gui_manager.h"
#include "gui/window_main/page_create_edit_account/page_create_edit_account.h"
#include "gui/window_main/page_create_edit_record/page_create_edit_record.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_study_mode/page_study_mode.h"

namespace {

// Keeps a page alive until the event loop is back: a page is often left from its own back button.
class PageGrave : public QObject {
public:
    explicit PageGrave(std::unique_ptr<MainWindowPage> page) : page_(std::move(page)) {}

private:
    std::unique_ptr<MainWindowPage> page_;
};

}  // namespace

CaseFrameManagerMW::CaseFrameManagerMW(QWidget* parent, App& app, Gui_Manager& gui_manager)
    : MyFrame(parent, gui_manager.data_manager), main_app(app), gui(gui_manager) {
    setObjectName("case_frame");
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    show_notebook_frame();
}

CaseFrameManagerMW::~CaseFrameManagerMW() = default;

NotebookFrame* CaseFrameManagerMW::show_notebook_frame() {
    if (notebook_frame == nullptr) {
        notebook_frame = new NotebookFrame(*this, main_app, gui);
        stack_->addWidget(notebook_frame);
    }
    // The notebook becomes current before the old page is taken out, so the removal never hits the
    // widget on show.
    stack_->setCurrentWidget(notebook_frame);
    destroy_page();
    return notebook_frame;
}

MainWindowPage* CaseFrameManagerMW::show_page(const QString& kind, std::unique_ptr<MainWindowPage> page) {
    // Must come before the assignment: overwriting page_ would delete the old page at once,
    // without leave() and possibly inside its own button's handler.
    destroy_page();
    page_ = std::move(page);
    page_kind_ = kind;
    stack_->addWidget(page_->page_frame());
    stack_->setCurrentWidget(page_->page_frame());
    return page_.get();
}

CreateEditAccount* CaseFrameManagerMW::add_new_account(const QString& modus,
                                                       MainAccountClock* main_account_clock,
                                                       const std::optional<AccountRecord>& main_account_dict,
                                                       const std::optional<AccountRecord>& sub_account_dict) {
    // The new page is built while the old one is still on show, so a constructor that throws
    // leaves the old page in place.
    auto page = std::make_unique<CreateEditAccount>(*this, gui, main_app, modus, main_account_clock,
                                                    main_account_dict, sub_account_dict);
    // Taken before the move, after which the unique_ptr is empty.
    CreateEditAccount* raw = page.get();
    show_page("account", std::move(page));
    return raw;
}

CreateEditRecord* CaseFrameManagerMW::add_new_record(const QString& modus,
                                                     const std::optional<RecordView>& record_dict) {
    auto page = std::make_unique<CreateEditRecord>(*this, gui, main_app, modus, record_dict);
    CreateEditRecord* raw = page.get();
    show_page("record", std::move(page));
    return raw;
}

StudyMode* CaseFrameManagerMW::open_study_mode() {
    auto page = std::make_unique<StudyMode>(*this, gui, main_app);
    StudyMode* raw = page.get();
    show_page("study", std::move(page));
    return raw;
}

void CaseFrameManagerMW::destroy_page() {
    if (!page_) {
        return;
    }
    page_->leave();
    QWidget* frame = page_->page_frame();
    stack_->removeWidget(frame);
    frame->hide();
    // The frame's deletion is queued ahead of the page object's, so the widgets go first. Moving
    // page_ away also empties it, which makes a second call return early.
    frame->deleteLater();
    (new PageGrave(std::move(page_)))->deleteLater();
    page_kind_.clear();
}

void CaseFrameManagerMW::refresh() {
    refresh_style();
    notebook_frame->refresh();
    if (page_) {
        page_->refresh();
    }
}
