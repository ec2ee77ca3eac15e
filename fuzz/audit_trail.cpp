// The audit trail: whatever the shared file holds, the verifier gives an
// answer, and a trail it accepts stays acceptable after an entry is added.
// The verifier reads the bytes in memory, as it reads them from the file;
// the append is the file's own (its lock, its record, the in-place rewrite
// of the digest line), so the rare trail that verifies is appended to in a
// file.

#include "fuzz/fuzz_target.h"
#include "fuzz/scratch.h"
#include "security/audit/audit_trail.h"

#include <cstdio>
#include <cstdlib>

namespace {

class Hote final : public AuditTrailHost {
public:
    bool fenetre_principale_existe() const override { return false; }
    void demande_fermeture() override {}
    void ferme_ecran_accueil() override {}
};

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    const std::string_view octets(reinterpret_cast<const char*>(data), size);
    (void)empreinte_stockee_audit_trail(octets);
    Cmd5Hash lignes;
    if (audit_trail_altere(octets, lignes))
        return;  // reported as altered: nothing is appended to it
    zent_fuzz::install_quiet_services();
    const CString chemin = zent_fuzz::scratch_file("zent_audit_trail.log", data, size);
    Hote hote;
    CAuditTrail trail(zent_fuzz::scratch_folder(), zent_fuzz::scratch_folder() + u"/backup.log", hote);
    if (trail.verifie_audit_trail(chemin))
        std::abort();  // the file verifies otherwise than its bytes
    trail.ajoute_audit_trail(u"fuzz", u"entry");
    if (trail.verifie_audit_trail(chemin))
        std::abort();  // an append damaged a trail that was whole
}

ZENT_FUZZ_SEEDS()
{
    zent_fuzz::install_quiet_services();
    Hote hote;
    CAuditTrail trail(zent_fuzz::scratch_folder(), zent_fuzz::scratch_folder() + u"/backup.log", hote);
    std::remove(trail.chemin_audit_trail().ToUtf8().c_str());
    std::vector<zent_fuzz::Bytes> graines;
    auto contenu = [&] { return zent_fuzz::file_bytes(trail.chemin_audit_trail()); };
    if (trail.cree_audit_trail()) {
        graines.push_back(contenu());
        trail.verification_demarrage();
        trail.ajoute_audit_trail(u"marie", u"Login");
        graines.push_back(contenu());
    }
    return graines;
}
