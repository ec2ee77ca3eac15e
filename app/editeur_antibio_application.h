#pragma once
// The inhibition-zone mode's list notifications and parameter editor in the
// running program, installed for the run's documents and views.

#include "model/reglages/notifications_parametres.h"

#include <memory>

class CZentApp;
class LiaisonNotificationsAntibio;

class EditeurAntibioApplication {
public:
    explicit EditeurAntibioApplication(CZentApp& app);
    ~EditeurAntibioApplication();
    EditeurAntibioApplication(const EditeurAntibioApplication&) = delete;
    EditeurAntibioApplication& operator=(const EditeurAntibioApplication&) = delete;

    NotificationsAntibio& notifications();

private:
    class Fenetres;
    std::unique_ptr<Fenetres> m_fenetres;
    std::unique_ptr<NotificationsAntibio> m_notifications;
    std::unique_ptr<LiaisonNotificationsAntibio> m_liaison;
};
