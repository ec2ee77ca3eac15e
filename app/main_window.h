#pragma once
// CMainWindow: the main frame of the program, an MDI frame whose children
// are the sessions of both modes. Closing it is the program's normal close
// path; it tells the session frames when they become active.

#include "platform/ui/frame.h"

#include <QPointer>

class CZentApp;
class CCadreSession;

class CMainWindow final : public CMDIFrameWnd {
public:
    explicit CMainWindow(CZentApp& app);
    ~CMainWindow() override;

    // Receives the commands and link events posted from any thread.
    void recoit_commandes();
    // Closes as the user's close button does; false when it was refused.
    bool ferme();
    // Tells the session frames which one is now active (Qt tells this too,
    // but may do so before a new frame has its views).
    void activation_changee();
    // The idle and rest timers.
    void OnTimer(UINT_PTR id) override;

private:
    friend class FiltreFenetre;

    CZentApp& m_app;
    CCadreSession* m_actif = nullptr;
    // Undone first thing at destruction: the frame's own destructor closes
    // the child windows, whose signals must no longer reach this object.
    QObject* m_filtre = nullptr;
    QMetaObject::Connection m_activation;
};
