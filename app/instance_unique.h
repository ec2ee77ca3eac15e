#pragma once
// One running copy of the program per logged-on user. The first start holds
// an exclusive lock on a file of the user's own runtime folder and listens
// on a local socket beside it, both the user's only; a later start of the
// same user finds the lock taken, hands the session path it was given (may
// be empty) to the running copy through the socket and ends. The running
// copy comes to the front and opens the path. Other users of the machine,
// with runtime folders of their own, run their own copies.

#include "platform/core/cstring.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class QLocalServer;

class InstanceUnique final : public QObject {
public:
    using Reception = std::function<void(const CString& chemin_session)>;

    // dossier: the user's runtime folder, of the lock and the socket (empty:
    // none could be had, and every copy runs alone).
    InstanceUnique(CString dossier, CString nom, Reception reception);
    ~InstanceUnique() override;

    // True for the first copy (the lock is now held and the socket open);
    // false when another copy runs, which has then been handed `chemin`, or
    // when the lock cannot be used (see refus()).
    bool prend(const CString& chemin);
    // After a false prend(): empty when the running copy took the session;
    // else the lock file and why nothing opened (held by a process that does
    // not answer, or a name that is no regular file).
    const CString& verrou() const { return m_verrou_chemin; }
    const CString& refus() const { return m_refus; }

private:
    bool refuse(const std::string& verrou, const std::string& cause);
    void ecoute();
    void connexion_entrante();
    CString chemin(const char16_t* extension) const;

    CString m_dossier;
    CString m_nom;
    Reception m_reception;
    int m_verrou = -1;
    CString m_verrou_chemin;
    CString m_refus;
    QPointer<QLocalServer> m_serveur;
};
