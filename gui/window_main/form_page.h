#pragma once

#include <QString>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>

#include "core/data_tables.h"
#include "gui/scroll_frame.h"
#include "gui/window_main/case_frame_manager_mw.h"

class App;
class DataManager;
class Gui_Manager;
class MyButton;
class MyFrame;
class MyLabel;
class QAbstractButton;
class QVBoxLayout;

// What the form pages (the account page and the record page) are besides their head and body: a page
// of the switcher in a mode, with the tables it was built with and the way back to the notebook.
class FormPageFrame : public MainWindowPage {
public:
    QWidget* page_frame() const override { return frame; }
    void back();

    App& main_app;
    Gui_Manager& gui;
    CaseFrameManagerMW& case_frame_manager;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    const QString modus;
    // The page itself, a frame of the page switcher, and the frame inside it that holds head and body.
    MyFrame* frame = nullptr;
    MyFrame* main_frame = nullptr;

protected:
    FormPageFrame(CaseFrameManagerMW& case_frame_manager, Gui_Manager& gui, App& main_app, const QString& modus,
                  const QString& object_name);
    // Gives the page frame its main frame.
    void create_main_frame();
    // The page frame goes with everything in it; for a page whose building failed.
    void discard_frame();
    // Re-reads the tables and recolours the two frames.
    void refresh_frames();
    // Gives the page its keyboard, once head and form are built: the first field of `form` takes the
    // focus when the page shows, with its ring, however the page was opened; Tab and Shift+Tab go round
    // every field and button of the page in the order they stand; Return in a field presses
    // `finish_button` (on a focused button, that button); Escape does what the back button does.
    void take_keyboard(QWidget* form, QAbstractButton* finish_button);
};

// A form page with its head (the band with the back button) and its body (the form).
template <class Head, class Body>
class FormPage : public FormPageFrame {
public:
    // The widgets go with the page's frame, which the page switcher deletes.
    ~FormPage() override;

    void refresh() override;
    void update();

    Head* get_head() const { return head.get(); }
    Body* get_body() const { return body.get(); }

protected:
    FormPage(CaseFrameManagerMW& case_frame_manager, Gui_Manager& gui, App& main_app, const QString& modus,
             const QString& object_name)
        : FormPageFrame(case_frame_manager, gui, main_app, modus, object_name) {}

    // Builds the main frame and has `build_parts` put head and body into it. The form reads the database
    // while it is built; a page that could not be built leaves nothing.
    template <class BuildParts>
    void create_frames(BuildParts build_parts) {
        try {
            create_main_frame();
            build_parts();
            take_keyboard(body->main_frame, body->btn_finish);
        } catch (...) {
            body.reset();
            head.reset();
            discard_frame();
            throw;
        }
    }

    std::unique_ptr<Head> head;
    std::unique_ptr<Body> body;
};

template <class Head, class Body>
FormPage<Head, Body>::~FormPage() = default;

template <class Head, class Body>
void FormPage<Head, Body>::refresh() {
    refresh_frames();
    head->refresh();
    body->refresh();
}

template <class Head, class Body>
void FormPage<Head, Body>::update() {
    head->update();
    body->update();
}

// What the two forms share: the scrolling area below the head, the finish row with its message line and
// the handing over of the values to the page.
class FormPageBody {
public:
    virtual ~FormPageBody() = default;
    FormPageBody(const FormPageBody&) = delete;
    FormPageBody& operator=(const FormPageBody&) = delete;

    // Hands the values to the page.
    virtual void finish() = 0;
    void update() {}
    void refresh();

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    const QString modus;
    Scroll_Frame scroll;
    // The scrolling frame that holds the form.
    MyFrame* main_frame = nullptr;
    MyButton* btn_finish = nullptr;
    MyLabel* lbl_message = nullptr;

protected:
    FormPageBody(App& main_app, Gui_Manager& gui, const QString& modus);

    // The frame in the page's main frame, below the head, that the form scrolls in.
    MyFrame* create_form_container(QWidget* container);
    // The scrolling frame in the container and its layout, which stacks the rows of the form.
    QVBoxLayout* create_form_frame(QWidget* form_container);
    // The row of the finish button, behind spaces of these widths in characters, and the message line;
    // the rows stay at the top.
    void create_finish_row(QVBoxLayout* layout, std::initializer_list<int> space_chars, const QString& text,
                           int width_chars);
    // Shows the text of a refusal; a database that refuses the values leaves the page open with what was
    // typed.
    template <class UserInput>
    void submit(UserInput user_input) {
        std::optional<QString> message;
        try {
            message = user_input();
        } catch (const std::exception& error) {
            message = failed_text(error);
        }
        if (message) {
            show_message(*message);
        }
    }

    TextTable style_dict;
    TextTable language_dict;

private:
    // "failed", and why beneath it, as a record's change tells it.
    QString failed_text(const std::exception& error) const;
    void show_message(const QString& text);
};
