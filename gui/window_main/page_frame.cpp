/*
 * Lays out the frames of a page: a main frame without margins inside the page frame, and below its
 * parts a frame that takes the height left over.
 */
#include "gui/window_main/page_frame.h"

#include <QVBoxLayout>

#include "gui/style_classes/style_classes.h"

MyFrame* add_page_main_frame(MyFrame* page_frame, DataManager& data_manager) {
    auto* page_layout = new QVBoxLayout(page_frame);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto* main_frame = new MyFrame(page_frame, data_manager);
    page_layout->addWidget(main_frame);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return main_frame;
}

MyFrame* add_filling_frame(QWidget* container, DataManager& data_manager) {
    auto* frame = new MyFrame(container, data_manager);
    // The cast is unchecked, so the container must already have a box layout, as
    // add_page_main_frame() gives it.
    auto* container_layout = static_cast<QBoxLayout*>(container->layout());
    container_layout->addWidget(frame);
    container_layout->setStretchFactor(frame, 1);
    (new QVBoxLayout(frame))->setContentsMargins(0, 0, 0, 0);
    return frame;
}
