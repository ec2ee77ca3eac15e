#pragma once
// A static control the program paints itself: the host's template control
// taken over, or a window of its own; its events go to `evenement`.

#include "platform/ui/controls.h"

#include <QPointer>

class QEvent;

class CStatiquePeint : public CStatic {
public:
    CStatiquePeint() = default;
    ~CStatiquePeint() override;

    // Takes the host's static control `id`.
    bool SubclassDlgItem(int id, CWnd* parent);
    // A control of its own in `parent` (hosts without a template, tests).
    bool Create(const CRect& rect, CWnd* parent, UINT id);

protected:
    // An event of the control's window; true when taken.
    virtual bool evenement(QEvent* e) = 0;
    // Once the window is there.
    virtual void prepare_fenetre() {}
    // The window whose control this is: it receives the notifications.
    CWnd* parent_notifie() const { return m_parent; }

private:
    void installe();
    QPointer<QObject> m_filtre;
    CWnd* m_parent = nullptr;
};
