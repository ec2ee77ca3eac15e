#pragma once
// The lanes a batch counts in, learnt on the machine itself. A count streams
// whole-picture buffers through memory, so where more lanes stop paying
// depends on the machine's memory bus as much as on its cores: one 8-core
// machine counts fastest in four lanes, another in eight. Each batch of the
// machine notes what its lanes counted per second; the next batch takes the
// fewest lanes within 3 % of the fastest measured, after trying the lane
// counts next to it once (and again now and then, as a machine's load
// changes).

#include "platform/core/cstring.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class ReleveVoies {
public:
    // One lane count's measure: megapixels counted per second (a running
    // mean of the batches that measured it) and the batch that last did.
    struct Mesure {
        double debit = 0;
        int lot = 0;
    };

    // The lanes of a batch of `plaques` pictures out of 1 .. `plafond` (what
    // the cores and the free memory allow): with nothing measured yet, up to
    // four. A lane count is tried only on a batch that can measure it.
    int choisit(int plafond, std::size_t plaques) const;

    // A batch measures its lanes only when each lane counts two plates at
    // least: a lane's first plate also holds its start.
    static bool mesurable(int voies, std::size_t plaques) { return plaques >= 2 * static_cast<std::size_t>(voies); }

    // A batch counted `pixels` pixels in `secondes` in `voies` lanes.
    // Nonsense (no time, no pixels, no lane) is not noted.
    void note(int voies, double pixels, double secondes);

    const std::map<int, Mesure>& mesures() const { return m_mesures; }
    int lots() const { return m_lots; }

    // The file's text: a first line naming it, the batches noted, then one
    // line per lane count: "<lanes> <megapixels per second> <batch>". A
    // line that does not read so is skipped; another file's text gives an
    // empty record.
    std::string texte() const;
    static ReleveVoies lit(std::string_view texte);

private:
    std::map<int, Mesure> m_mesures;
    int m_lots = 0;
};

// The record kept at `fichier` (empty when absent or unreadable), and a
// batch's measure added to it. A record that cannot be written is left as
// it was: the next batches choose from what it holds.
ReleveVoies lit_releve_voies(const CString& fichier);
void note_releve_voies(const CString& fichier, int voies, double pixels, double secondes);
