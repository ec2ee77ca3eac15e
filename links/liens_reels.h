#pragma once
// The links the program makes: the LIMS links over ODBC (with the password
// dialog) and the robot link over TCP, posting to the main window.

#include "links/robot/connexion_tcpip.h"
#include "model/liens/liens_externes.h"

class CReglages_application;

class LiensReels final : public LiensExternes {
public:
    // The settings the links read and the application state the robot
    // changes; given before the start-up makes any link.
    void attache(CReglages_application& reglages) { m_reglages = &reglages; }

    std::unique_ptr<CBDDCommunication> cree_lien_bdd(const CString& table) override;
    std::unique_ptr<CBDDCommunicationAntibio> cree_lien_bdd_antibio(const CString& table) override;
    std::unique_ptr<CConnectionTCPIP> cree_robot() override;

    // The robot link's waits (tests shorten them).
    DelaisRobot m_delais_robot;

private:
    CReglages_application* m_reglages = nullptr;
};
