// The udev monitor of hidraw devices.

#include "links/instrument/surveillance_udev.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

namespace {

// Turns udev's hidraw events into arrival and removal calls. surveille_hidraw sets up the context
// and monitor, then gives both to this object, which releases them when destroyed. Its notifier
// waits on the monitor's descriptor, and each activation reads one device, so the creating thread
// needs a running Qt event loop.
class SurveillanceUdev final : public SurveillancePeripheriques {
public:
    SurveillanceUdev(udev* contexte, udev_monitor* moniteur, std::function<void(unsigned)> sur_changement)
        : m_udev(contexte), m_moniteur(moniteur), m_sur_changement(std::move(sur_changement)),
          m_notificateur(udev_monitor_get_fd(moniteur), QSocketNotifier::Read)
    {
        QObject::connect(&m_notificateur, &QSocketNotifier::activated, [this] { lit_evenement(); });
    }
    ~SurveillanceUdev() override
    {
        // Members are destroyed after this body, so the notifier must stop before the monitor's
        // descriptor closes.
        m_notificateur.setEnabled(false);
        udev_monitor_unref(m_moniteur);
        udev_unref(m_udev);
    }
    SurveillanceUdev(const SurveillanceUdev&) = delete;
    SurveillanceUdev& operator=(const SurveillanceUdev&) = delete;

private:
    void lit_evenement()
    {
        udev_device* peripherique = udev_monitor_receive_device(m_moniteur);
        if (!peripherique)
            return;
        const char* action = udev_device_get_action(peripherique);
        // Stays 0 for other actions, such as "change", and then nothing is called.
        unsigned evenement = 0;
        if (action && std::strcmp(action, "add") == 0)
            evenement = DBT_ARRIVEE;
        else if (action && std::strcmp(action, "remove") == 0)
            evenement = DBT_RETRAIT;
        // The action text belongs to the device, so it is compared before this release.
        udev_device_unref(peripherique);
        if (evenement != 0 && m_sur_changement)
            m_sur_changement(evenement);
    }

    udev* m_udev;
    udev_monitor* m_moniteur;
    std::function<void(unsigned)> m_sur_changement;
    QSocketNotifier m_notificateur;
};

} // namespace

std::unique_ptr<SurveillancePeripheriques> surveille_hidraw(std::function<void(unsigned evenement)> sur_changement)
{
    udev* contexte = udev_new();
    if (!contexte)
        return nullptr;
    udev_monitor* moniteur = udev_monitor_new_from_netlink(contexte, "udev");
    // The filter is set before receiving starts; the null type accepts any hidraw device. On
    // failure, what was acquired is released here, as no object owns it yet.
    if (!moniteur || udev_monitor_filter_add_match_subsystem_devtype(moniteur, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(moniteur) < 0) {
        if (moniteur)
            udev_monitor_unref(moniteur);
        udev_unref(contexte);
        return nullptr;
    }
    return std::make_unique<SurveillanceUdev>(contexte, moniteur, std::move(sur_changement));
}
