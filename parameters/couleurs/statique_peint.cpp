/*
 * Puts one event filter on a control's window, whether taken over from the host or made here, so
 * that its events reach `evenement`.
 */
#include "parameters/couleurs/statique_peint.h"

#include "platform/ui/event_filter.h"

#include <QWidget>

// The filter's callback captures this object, so the filter must go with it.
CStatiquePeint::~CStatiquePeint() { delete m_filtre.data(); }

bool CStatiquePeint::SubclassDlgItem(int id, CWnd* parent)
{
    if (!CWnd::SubclassDlgItem(id, parent))
        return false;
    m_parent = parent;
    installe();
    return true;
}

bool CStatiquePeint::Create(const CRect& rect, CWnd* parent, UINT id)
{
    auto* w = new QWidget(parent ? parent->widget() : nullptr);
    w->setObjectName(QString::number(id));
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    Attach(w);
    m_parent = parent;
    installe();
    w->show();
    return true;
}

void CStatiquePeint::installe()
{
    // A second call keeps the filter already there.
    if (m_filtre || !widget())
        return;
    prepare_fenetre();
    m_filtre = new EventFilter(widget(), [this](QEvent* e) { return evenement(e); });
}
