// The robot's TCP stream: the framer cuts the same messages wherever TCP
// splits the bytes, and the link handles each message it cuts.

#include "fuzz/archive_input.h"
#include "links/robot/connexion_tcpip.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The framed messages of the whole stream in one read, then in the reads the
// split sizes give: the messages that start with "#" are the same, and the
// stray bytes hold the same characters (they are cut at the read's end, by
// design: the robot sends none).
void verifie_decoupage(const std::string& flux, zent_fuzz::Input& tailles)
{
    DecoupeurMessages entier, morcele;
    const std::vector<std::string> attendus = entier.ajoute(flux);
    std::vector<std::string> recus;
    for (std::size_t position = 0; position < flux.size();) {
        const std::size_t taille = 1 + tailles.take<std::uint8_t>() % 32;
        for (std::string& m : morcele.ajoute(std::string_view(flux).substr(position, taille)))
            recus.push_back(std::move(m));
        position += taille;
    }
    const auto separe = [](const std::vector<std::string>& messages, std::vector<std::string>& diese,
                           std::string& hors) {
        for (const std::string& m : messages) {
            if (m.empty())
                std::abort();  // an empty message is never cut
            if (m[0] == '#')
                diese.push_back(m);
            else
                for (const char c : m)
                    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
                        hors += c;
        }
    };
    std::vector<std::string> diese_attendus, diese_recus;
    std::string hors_attendus, hors_recus;
    separe(attendus, diese_attendus, hors_attendus);
    separe(recus, diese_recus, hors_recus);
    if (diese_attendus != diese_recus || hors_attendus != hors_recus)
        std::abort();
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input entree(data, size);
    const auto longueur = entree.take<std::uint16_t>();
    const zent_fuzz::Bytes reste = entree.rest();
    const std::size_t n = std::min<std::size_t>(longueur, reste.size());
    // Any byte, NULs included: they are bytes of the message they are in.
    const std::string flux(reste.begin(), reste.begin() + static_cast<std::ptrdiff_t>(n));
    zent_fuzz::Input tailles(reste.data() + n, reste.size() - n);
    verifie_decoupage(flux, tailles);

    static std::vector<unsigned> commandes;
    static CConnectionTCPIP_Socket lien([] {
        EnvironnementRobot env;
        env.poste_commande = [](unsigned id) { commandes.push_back(id); };
        env.poste_appel = [](std::function<void()> appel) { appel(); };
        env.session = [](bool) {};
        env.lims_ouvert = [] { return true; };
        return env;
    }());
    CString numeros[2];
    DecoupeurMessages decoupeur;
    for (const std::string& message : decoupeur.ajoute(flux)) {
        commandes.clear();
        lien.traite(message, sorte_message(message), numeros);
        if (commandes.size() > 2)
            std::abort();  // a number repeated, and the number itself, at most
    }
    (void)lien.prend_numero();
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    for (const std::string& flux :
         {std::string("#HELLO$#NUMBER,12345$\r\n#PLACE$#REMOVED$#BYE$"), std::string("#NUMBER,7$#NUMBER,7$#NUMBER,7$"),
          std::string("  junk #number,\xE9t\xE9$ #PLACE") + std::string(1100, 'x') + "$#BYE$",
          std::string("#NUMBER,nul\0...$#NUMBER,after$\0", 31)}) {
        zent_fuzz::Bytes b = zent_fuzz::with_header(static_cast<std::uint16_t>(flux.size()), zent_fuzz::bytes_of(flux));
        for (std::uint8_t k = 0; k < 40; ++k)
            b.push_back(static_cast<std::uint8_t>(k * 7));
        graines.push_back(b);
    }
    return graines;
}
