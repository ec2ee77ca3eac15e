/*
 * Loads the picture file a resource number resolves to onto a dialog button; a file Qt cannot
 * decode leaves the button unchanged.
 */
#include "accounts/icones.h"

#include "platform/core/resources.h"
#include "platform/ui/controls.h"

#include <QImage>
#include <QString>

void pose_icone(CWnd& fenetre, int bouton, int image)
{
    CButton* b = fenetre.item<CButton>(bouton);
    const auto chemin = resources().picture_path(image);
    if (!b || !chemin)
        return;
    const QImage picture(QString::fromStdString(chemin->string()));
    if (!picture.isNull())
        b->set_picture(picture);
}
