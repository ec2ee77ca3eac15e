#pragma once
// The program's HID transport: hidapi's hidraw backend. Report lengths come
// from the hidraw node's report descriptor in sysfs.

#include "links/instrument/transport_hid.h"

class TransportHidapi final : public TransportHid {
public:
    TransportHidapi();
    ~TransportHidapi() override;
    TransportHidapi(const TransportHidapi&) = delete;
    TransportHidapi& operator=(const TransportHidapi&) = delete;

    std::optional<std::string> cherche(std::uint16_t vendeur, std::uint16_t produit) override;
    std::unique_ptr<CanalHid> ouvre(const std::string& chemin) override;
    CapacitesHid lit_capacites(const std::string& chemin) override;
};

// The lengths the report descriptor file gives; 65 and 65 when it cannot be
// read or parsed.
CapacitesHid capacites_descripteur(const std::string& fichier_descripteur);
// The sysfs report descriptor of a hidraw node ("/dev/hidraw3").
std::string fichier_descripteur(const std::string& chemin_hidraw);
