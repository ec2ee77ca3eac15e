/*
 * Asks Qt for the primary screen anew on each call, so a changed resolution shows in the next
 * answer.
 */
#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

int primary_screen_height()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 768;
}

int primary_screen_width()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}
