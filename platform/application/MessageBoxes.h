// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>

#include <memory>

// Makes QMessageBoxes titled with the application's title the default message display.
void installMessageBoxes();

// The box that display shows: the standard icon of its kind, wide enough for its title beside the
// window manager's buttons and for all of its text, in lines of a reading width broken between
// words only (a long path stays whole); a detail of many lines is behind its "Show Details"
// button, in a scrolling box.
std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const QString& text, const QString& detail,
                                            QWidget* parent);
