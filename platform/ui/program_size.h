#pragma once
// A top-level window the program sizes on purpose (MoveWindow) keeps that
// size: the fits of a dialog to its content that follow never make it
// smaller, and it still stays within the screen's area.

#include <QSize>

class QWidget;

void keep_size_given(QWidget* window, QSize size);
// The size the program gave `window`; invalid when it gave none.
QSize size_given(const QWidget* window);

// A window whose own layout takes what its content asks (its controls scroll
// or wrap in the room it has): its content's changes no longer resize it,
// only the screen's area bounds it.
void keep_size_through_content(QWidget* window);
bool keeps_size_through_content(const QWidget* window);
