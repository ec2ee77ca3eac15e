/*
 * Answers the program's requests for boxes, file choosers, popup menus, the clipboard, the wait
 * cursor and opening documents by means of Qt and the desktop. Requests that open a modal window
 * first ask whether one may open, and return a cancelling result if not. The file chooser
 * remembers the last folder used between calls, and the wait cursor keeps a nesting depth. Opening
 * a local file first checks that the desktop has an application for its type.
 */
#include "platform/ui/qt_ui_services.h"

#include "platform/core/chooser_folder.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_guard.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/save_file_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

QWidget* owner() { return AfxGetMainWnd() ? AfxGetMainWnd()->widget() : QApplication::activeWindow(); }

// The desktop's default application for a MIME type, as xdg-open will use
// it: its .desktop name, empty when the desktop names none; nothing when the
// desktop could not be asked (no xdg-mime, a failure, or no answer within a
// few seconds).
std::optional<QString> desktop_application(const QString& mime_type)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime_type});
    if (!query.waitForStarted(5000))
        return std::nullopt;
    // A query that timed out may still be running, so it is killed and given a second to end
    // before the process object goes away.
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    // Trimming removes the trailing newline, so that a desktop with no default yields a truly
    // empty string, which callers treat differently from no answer.
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

} // namespace

QString qt_file_filter(const CString& filter, QStringList* names)
{
    // The filter alternates names and patterns: "Text (*.txt)|*.txt;*.log||" gives the single
    // entry "Text (*.txt *.log)", and the empty name after it ends the loop. A last name without
    // patterns is dropped.
    const QStringList parts = to_qt(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        QString name = parts[i];
        // Qt reads the patterns from the parentheses of the name.
        const int open = name.lastIndexOf('(');
        if (open >= 0)
            name = name.left(open).trimmed();
        out << QString("%1 (%2)").arg(name, patterns);
    }
    if (names)
        *names = out;
    return out.join(";;");
}

QString filter_extension(const QString& filter)
{
    const int open = filter.lastIndexOf('(');
    const int close = filter.lastIndexOf(')');
    if (open < 0 || close < open)
        return {};
    // Only the first pattern counts: "Images (*.png *.jpg)" gives "png", and "*.tar.gz" gives
    // "tar.gz". A pattern with wildcards in its extension, such as "*.*", gives an empty string.
    const QString first = filter.mid(open + 1, close - open - 1).simplified().section(' ', 0, 0);
    static const QRegularExpression plain("^\\*\\.([^*?\\[\\]]+)$");
    const QRegularExpressionMatch m = plain.match(first);
    return m.hasMatch() ? m.captured(1) : QString();
}

int QtUiServices::message_box(const CString& text, unsigned style, int, const CString& caption)
{
    if (!modal_may_open("box \"" + text.ToUtf8() + "\""))
        return cancelling_answer(style);
    QMessageBox box(owner());
    box.setText(to_qt(text));
    box.setWindowTitle(caption.IsEmpty() ? QApplication::applicationDisplayName() : to_qt(caption));
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    // The order matters: the default button is picked by position, and the first entry is the
    // last-resort answer. Each Qt button is paired with the result code the caller expects.
    std::vector<Choice> choices;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const auto& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    // The style counts default buttons from one, the list from zero. Asking for the third button
    // of a Yes/No box gives index 2, which is out of range, so no default is set here.
    const size_t default_index = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    if (default_index < choices.size())
        box.setDefaultButton(choices[default_index].button);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& c : choices)
        if (c.button == pressed)
            return c.result;
    // Closed without a button (Escape, the window's close, the program's
    // end): Cancel where the box has it, else No.
    for (const int cancelling : {IDCANCEL, IDNO})
        for (const auto& c : choices)
            if (c.result == cancelling)
                return c.result;
    // Reached when the box has neither Cancel nor No: an OK box answers IDOK, and
    // Abort/Retry/Ignore answers IDABORT.
    return choices.front().result;
}

bool QtUiServices::choose_file(FileChoice& choice, std::vector<CString>& chosen)
{
    // Cleared before anything can fail, so a refused or cancelled chooser leaves no names from an
    // earlier call. The choice's filter index and the remembered folder change only after
    // acceptance.
    chosen.clear();
    if (!modal_may_open("file chooser \"" + choice.title.ToUtf8() + "\""))
        return false;
    QStringList filters;
    qt_file_filter(choice.filter, &filters);
    std::unique_ptr<QFileDialog> chooser;
    // Borrowed view of the save dialog owned by the chooser, kept to ask it for the written names
    // later; null when opening.
    SaveFileDialog* save = nullptr;
    if (choice.open) {
        chooser = std::make_unique<QFileDialog>(owner(), to_qt(choice.title));
        chooser->setAcceptMode(QFileDialog::AcceptOpen);
        chooser->setFileMode(choice.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        auto saving = std::make_unique<SaveFileDialog>(owner(), choice, filters);
        save = saving.get();
        chooser = std::move(saving);
    }
    QFileDialog& dialog = *chooser;
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The filter index is one-based, so 2 selects the second entry; 0 or a number past the end
        // leaves the dialog's own selection.
        const int index = choice.filter_index - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    // A name typed without an extension takes the chosen type's.
    const QString suffix = to_qt(choice.default_extension).remove(QRegularExpression("^\\."));
    // The selected filter's own extension wins; the caller's default, stripped of a leading dot,
    // serves for filters such as "*.*".
    const auto follow_filter = [&dialog, suffix](const QString& filter) {
        const QString own = filter_extension(filter);
        dialog.setDefaultSuffix(own.isEmpty() ? suffix : own);
    };
    // Called once by hand because the signal reports only later changes by the user; it must
    // follow the filter selection above.
    follow_filter(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow_filter);
    const CString folder = file_chooser_folder(choice.folder, m_last_folder);
    if (!folder.IsEmpty())
        dialog.setDirectory(to_qt(folder));
    if (!choice.file_name.IsEmpty())
        dialog.selectFile(to_qt(choice.file_name));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A save names the file it writes, the file its question named.
    for (const QString& f : dialog.selectedFiles())
        chosen.push_back(from_qt(save ? save->written(f) : f));
    if (chosen.empty())
        return false;
    // Back to one-based; a filter not found in the list gives -1 + 1 = 0.
    choice.filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    m_last_folder = from_qt(QFileInfo(to_qt(chosen.front())).absolutePath());
    return true;
}

void QtUiServices::set_clipboard_text(const CString& text) { QApplication::clipboard()->setText(to_qt(text)); }

// Text starting with one of three schemes, in any letter case, is parsed strictly as a URL;
// anything else is taken as a local file path.
QUrl shell_open_url(const CString& path)
{
    const QString text = to_qt(path);
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return QUrl(text, QUrl::StrictMode);
    return QUrl::fromLocalFile(text);
}

bool QtUiServices::shell_open(const CString& path, const CString&)
{
    // Only opening is offered by the desktop; printing goes through the program.
    const QUrl url = shell_open_url(path);
    return desktop_may_open(url) && QDesktopServices::openUrl(url);
}

bool desktop_may_open(const QUrl& url)
{
    // Web and mail addresses skip the MIME query, which makes sense only for files.
    if (!url.isLocalFile())
        return true;
    const QString type = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    const std::optional<QString> application = desktop_application(type);
    // Only a definite answer of "none" refuses. If the desktop could not be asked, opening is
    // still attempted.
    return !application || !application->isEmpty();
}

CString QtUiServices::default_application(const CString& mime_type)
{
    // No answer counts as none.
    return from_qt(desktop_application(to_qt(mime_type)).value_or(QString()));
}

void QtUiServices::wait_cursor(bool on)
{
    // Calls nest: on, on, off, off sets the cursor once and restores it once. An off without a
    // matching on is ignored, so it cannot pop an override set elsewhere.
    if (on) {
        if (m_wait_depth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_wait_depth > 0 && --m_wait_depth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

UINT QtUiServices::track_popup_menu(const std::vector<MenuItem>& items, CPoint screen)
{
    if (!modal_may_open("popup menu"))
        return 0;
    QMenu menu;
    for (const MenuItem& item : items) {
        QAction* action = menu.addAction(to_qt(item.text));
        action->setData(static_cast<uint>(item.id));
        if (item.checked) {
            // Qt ignores a check on an action that isn't checkable, so this comes first.
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    // The arrow while the menu is up, whatever the window showed.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Blocks until the menu closes and returns null if it was dismissed. The arrow is then popped,
    // which brings back any wait cursor set before.
    QAction* choisie = menu.exec(QPoint(screen.x, screen.y));
    QApplication::restoreOverrideCursor();
    // Dismissal is reported as 0, so an item whose id is 0 can't be told apart from it.
    return choisie ? static_cast<UINT>(choisie->data().toUInt()) : 0;
}
