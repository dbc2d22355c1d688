/*
 * Builds the band with the back button at the left and the title beside it, then colours it
 * through refresh(), which serves later style changes as well.
 */
#include "gui/window_main/page_head_band.h"

#include <QHBoxLayout>
#include <QLayout>

#include "core/data_manager.h"
#include "gui/style_classes/style_classes.h"

PageHeadBand::PageHeadBand(QWidget* container, DataManager& data_manager_, const QString& back_text,
                           int back_width_chars, const QString& title)
    : data_manager(data_manager_) {
    main_frame = new MyFrame(container, data_manager);
    // A container without a layout gets the band only as a child widget; its owner then has to
    // place it.
    if (container->layout() != nullptr) {
        container->layout()->addWidget(main_frame);
    }
    auto* layout = new QHBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    btn_back = new MyButton(main_frame, data_manager, back_text, back_width_chars);
    // The extra layout gives the button its margins, as the band's own layout has none.
    auto* back_holder = new QHBoxLayout();
    back_holder->setContentsMargins(10, 5, 10, 5);
    back_holder->addWidget(btn_back);
    layout->addLayout(back_holder);
    lbl_title = new MyLabel(main_frame, data_manager, title);
    lbl_title->set_width_chars(40);
    lbl_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_title->setContentsMargins(10, 5, 10, 5);
    layout->addWidget(lbl_title);
    // The stretch takes the spare width, so button and title stay at the left.
    layout->addStretch(1);
    refresh();
}

void PageHeadBand::refresh() {
    const TextTable& style_dict = data_manager.get_style_dict();
    QColor blue = style_color(style_dict, "header_color_blue");
    main_frame->refresh_style();
    main_frame->set_background_color(blue);
    lbl_title->refresh_style();
    lbl_title->set_background_color(blue);
    lbl_title->set_text_color(style_color(style_dict, "font_color_white"));
    btn_back->refresh_style();
}
