// HID devices through hidapi (hidraw backend).

#include "links/instrument/transport_hidapi.h"

#include <hidapi/hidapi.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace {

// Owns one open hidapi handle until the destructor closes it; a copy would close the same handle
// twice, hence the deleted copies.
class CanalHidapi final : public CanalHid {
public:
    CanalHidapi(hid_device* peripherique, CapacitesHid capacites) : m_peripherique(peripherique), m_capacites(capacites) {}
    ~CanalHidapi() override { hid_close(m_peripherique); }
    CanalHidapi(const CanalHidapi&) = delete;
    CanalHidapi& operator=(const CanalHidapi&) = delete;

    // hidraw writes are synchronous: the kernel hands the report to the
    // device or fails, so nothing stays pending after the call.
    bool ecrit(const std::vector<std::uint8_t>& rapport, std::chrono::milliseconds) override
    {
        // errno is read straight after the call, before anything else can change it.
        const int n = hid_write(m_peripherique, rapport.data(), rapport.size());
        m_erreur = n < 0 ? errno : 0;
        // A short count is a failure too, but it leaves m_erreur at 0, since only a negative
        // result carries an errno.
        return n == static_cast<int>(rapport.size());
    }

    LectureHid lit(std::vector<std::uint8_t>& rapport, std::chrono::milliseconds limite) override
    {
        // The caller's size sets how much is read, and one byte would leave no room for data after
        // the report number.
        if (rapport.size() < 2)
            return LectureHid::erreur;
        std::fill(rapport.begin(), rapport.end(), 0);
        // Unnumbered reports come without their number: it is put back as 0.
        const std::size_t decalage = m_capacites.numerotes ? 0 : 1;
        // With a 65-byte buffer and unnumbered reports, up to 64 bytes land from index 1 and index
        // 0 keeps the 0 filled in above.
        const int n = hid_read_timeout(m_peripherique, rapport.data() + decalage, rapport.size() - decalage,
                                       static_cast<int>(limite.count()));
        if (n < 0) {
            // hidraw reports a gone device as a failed poll or read.
            m_erreur = errno;
            return LectureHid::deconnecte;
        }
        return n == 0 ? LectureHid::rien : LectureHid::rapport;
    }

    int derniere_erreur() const override { return m_erreur; }

private:
    hid_device* m_peripherique;
    CapacitesHid m_capacites;
    int m_erreur = 0;
};

} // namespace

std::string fichier_descripteur(const std::string& chemin_hidraw)
{
    // "/dev/hidraw3" gives "/sys/class/hidraw/hidraw3/device/report_descriptor"; a path without a
    // slash is taken as the node name itself.
    const auto barre = chemin_hidraw.rfind('/');
    const std::string noeud = barre == std::string::npos ? chemin_hidraw : chemin_hidraw.substr(barre + 1);
    return "/sys/class/hidraw/" + noeud + "/device/report_descriptor";
}

CapacitesHid capacites_descripteur(const std::string& fichier)
{
    std::ifstream flux(fichier, std::ios::binary);
    if (!flux)
        return {};
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    const std::vector<std::uint8_t> descripteur((std::istreambuf_iterator<char>(flux)), std::istreambuf_iterator<char>());
    return longueurs_rapports(descripteur).value_or(CapacitesHid{});
}

TransportHidapi::TransportHidapi() { hid_init(); }

TransportHidapi::~TransportHidapi() { hid_exit(); }

std::optional<std::string> TransportHidapi::cherche(std::uint16_t vendeur, std::uint16_t produit)
{
    hid_device_info* liste = hid_enumerate(vendeur, produit);
    std::optional<std::string> chemin;
    // hidapi takes a vendor or product of 0 as a wildcard, so both are compared again. The path is
    // copied into the string before the list that holds it is freed.
    for (hid_device_info* p = liste; p && !chemin; p = p->next)
        if (p->vendor_id == vendeur && p->product_id == produit && p->path)
            chemin = p->path;
    hid_free_enumeration(liste);
    return chemin;
}

std::unique_ptr<CanalHid> TransportHidapi::ouvre(const std::string& chemin)
{
    hid_device* peripherique = hid_open_path(chemin.c_str());
    if (!peripherique)
        return nullptr;
    // The lengths are read once here and stay with the channel, which needs them to place the
    // bytes of each read.
    return std::make_unique<CanalHidapi>(peripherique, lit_capacites(chemin));
}

CapacitesHid TransportHidapi::lit_capacites(const std::string& chemin)
{
    return capacites_descripteur(fichier_descripteur(chemin));
}
