#pragma once
// The Qt file dialog of a save chooser, asking before a file is replaced
// about the file the save writes: the name typed with the chosen kind's
// extension (name_of_chosen_kind), where Qt's own question names the name
// as typed ("x21.xlsx" typed as a CSV file writes "x21.xlsx.csv").

#include "platform/core/services.h"

#include <QFileDialog>
#include <QStringList>

class SaveFileDialog final : public QFileDialog {
public:
    // `filters` are the Qt filters made of `choice.filter`, in its order.
    SaveFileDialog(QWidget* parent, const FileChoice& choice, const QStringList& filters);

    // The file a save of `typed` writes with the kind shown.
    QString written(const QString& typed) const;

    void accept() override;

private:
    FileChoice m_choice;
    QStringList m_filters;
};
