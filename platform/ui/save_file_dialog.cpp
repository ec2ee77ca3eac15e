#include "platform/ui/save_file_dialog.h"

#include "platform/core/chosen_kind.h"
#include "platform/ui/qt_convert.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

SaveFileDialog::SaveFileDialog(QWidget* parent, const FileChoice& choice, const QStringList& filters)
    : QFileDialog(parent, to_qt(choice.title)), m_choice(choice), m_filters(filters)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Qt would ask about the name as typed; accept() asks about the file written.
    setOption(QFileDialog::DontConfirmOverwrite);
    // A desktop's own dialog would not call accept(), and so would replace a
    // file without asking: this one is always Qt's.
    setOption(QFileDialog::DontUseNativeDialog);
}

QString SaveFileDialog::written(const QString& typed) const
{
    FileChoice kind = m_choice;
    kind.filter_index = static_cast<int>(m_filters.indexOf(selectedNameFilter())) + 1;
    return to_qt(name_of_chosen_kind(from_qt(typed), kind));
}

void SaveFileDialog::accept()
{
    const QStringList files = selectedFiles();
    // A folder typed opens it, as Qt does.
    if (m_choice.overwrite_prompt && !files.isEmpty() && !QFileInfo(files.first()).isDir()) {
        const QFileInfo file(written(files.first()));
        // Qt's own question, in Qt's own words on every desktop.
        if ((file.exists() || file.isSymLink()) &&
            QMessageBox::warning(this, windowTitle(),
                                 QCoreApplication::translate("QFileDialog",
                                                             "%1 already exists.\nDo you want to replace it?")
                                     .arg(file.fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    QFileDialog::accept();
}
