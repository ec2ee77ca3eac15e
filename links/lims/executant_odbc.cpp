#include "links/lims/executant_odbc.h"

#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/event_wait.h"
#include "resource_ids.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// How long a call waits as it is before the window is served and told.
constexpr auto ATTENTE_MUETTE = std::chrono::milliseconds(200);

struct Tache {
    ExecutantOdbc::Travail travail;
    bool commencee = false;
    bool finie = false;
    bool abandonnee = false;
    std::exception_ptr erreur;
};

} // namespace

struct ExecutantOdbc::Etat {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::shared_ptr<Tache>> file;
    bool arret = false;
    bool termine = false;

    // The thread's loop; the connection is made, used and closed here only.
    void boucle()
    {
        std::optional<ConnexionOdbc> connexion;
        std::unique_lock lock(mutex);
        for (;;) {
            cv.wait(lock, [&] { return arret || !file.empty(); });
            if (file.empty())
                break;
            const std::shared_ptr<Tache> tache = std::move(file.front());
            file.pop_front();
            if (tache->abandonnee)
                continue;
            tache->commencee = true;
            lock.unlock();
            std::exception_ptr erreur;
            try {
                if (!connexion)
                    connexion.emplace();
                tache->travail(*connexion);
            } catch (...) {
                erreur = std::current_exception();
            }
            // What the work captured goes with it, on this thread.
            Travail fini = std::move(tache->travail);
            fini = nullptr;
            lock.lock();
            tache->erreur = erreur;
            tache->finie = true;
            cv.notify_all();
        }
        lock.unlock();
        connexion.reset();
        lock.lock();
        termine = true;
        cv.notify_all();
    }
};

ExecutantOdbc::ExecutantOdbc() : m_etat(std::make_shared<Etat>())
{
    std::thread([etat = m_etat] { etat->boucle(); }).detach();
}

ExecutantOdbc::~ExecutantOdbc()
{
    std::unique_lock lock(m_etat->mutex);
    m_etat->arret = true;
    // Work that has not begun is dropped; the thread then closes the
    // connection and ends.
    for (const auto& tache : m_etat->file)
        tache->abandonnee = true;
    m_etat->cv.notify_all();
    m_etat->cv.wait_until(lock, echeance(), [&] { return m_etat->termine; });
}

ExecutantOdbc::Echeance ExecutantOdbc::echeance() { return std::chrono::steady_clock::now() + delai_odbc(); }

void ExecutantOdbc::execute(Echeance echeance, Travail travail)
{
    auto tache = std::make_shared<Tache>();
    tache->travail = std::move(travail);
    std::unique_lock lock(m_etat->mutex);
    m_etat->file.push_back(tache);
    m_etat->cv.notify_all();
    const auto finie = [&] { return tache->finie; };
    // A quick answer is waited for as it is; a longer wait on the GUI
    // thread keeps the window painted and says what it waits for; the menus
    // open but no command runs, and the posted commands are held, so that
    // nothing starts another write meanwhile. The deadline is the same.
    const auto muette = std::min(echeance, std::chrono::steady_clock::now() + ATTENTE_MUETTE);
    if (!m_etat->cv.wait_until(lock, muette, finie) && std::chrono::steady_clock::now() < echeance) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application != nullptr && QThread::currentThread() == application->thread()) {
            lock.unlock();
            {
                const PostedCommandsHeld commandes_retenues;
                const auto texte = [echeance] {
                    const long long restent =
                        std::chrono::ceil<std::chrono::seconds>(echeance - std::chrono::steady_clock::now()).count();
                    return format_message(load_string(IDS_LIMS_ATTENTE), {std::max(1LL, restent)});
                };
                wait_showing_busy(texte,
                                  [&] {
                                      const std::lock_guard garde(m_etat->mutex);
                                      return tache->finie;
                                  },
                                  echeance);
            }
            lock.lock();
        } else {
            m_etat->cv.wait_until(lock, echeance, finie);
        }
    }
    if (!tache->finie) {
        tache->abandonnee = true;
        const long long secondes = (delai_odbc().count() + 999) / 1000;
        throw CDBException(format_message(load_string(IDS_LIMS_SANS_REPONSE), {secondes}));
    }
    if (tache->erreur)
        std::rethrow_exception(tache->erreur);
}
