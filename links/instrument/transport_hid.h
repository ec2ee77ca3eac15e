#pragma once
// How the instrument link reaches a HID device: find it, open it (one handle
// per user), write an output report, read an input report. The link is
// written against this interface; the program's transport is hidapi's
// hidraw backend, tests give a simulated instrument.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Report lengths as the link counts them: byte 0 (the report number) included.
struct CapacitesHid {
    int longueur_entree = 65;
    int longueur_sortie = 65;
    bool numerotes = false; // the reports carry a report number
};

enum class LectureHid {
    rapport,     // a report was read
    rien,        // the time limit passed
    deconnecte,  // the device is gone
    erreur,      // any other failure; reading may go on
};

// One open handle of the device.
class CanalHid {
public:
    virtual ~CanalHid() = default;
    // Writes the whole report (byte 0 the report number); false when the
    // device did not take it within `limite`.
    virtual bool ecrit(const std::vector<std::uint8_t>& rapport, std::chrono::milliseconds limite) = 0;
    // Reads one input report into `rapport`, byte 0 the report number (0
    // for unnumbered reports), sized to the input report length.
    virtual LectureHid lit(std::vector<std::uint8_t>& rapport, std::chrono::milliseconds limite) = 0;
    // The system's error number of the last failure (traces only).
    virtual int derniere_erreur() const { return 0; }
};

class TransportHid {
public:
    virtual ~TransportHid() = default;
    // The path of the first present device of this vendor and product.
    virtual std::optional<std::string> cherche(std::uint16_t vendeur, std::uint16_t produit) = 0;
    // Opens the device at `chemin`; empty when it cannot be opened.
    virtual std::unique_ptr<CanalHid> ouvre(const std::string& chemin) = 0;
    // The device's report lengths.
    virtual CapacitesHid lit_capacites(const std::string& chemin) = 0;
};

// Lengths of the longest input and output reports a report descriptor
// defines, plus the report-number byte; nothing when the descriptor cannot
// be parsed or defines no such report.
std::optional<CapacitesHid> longueurs_rapports(const std::vector<std::uint8_t>& descripteur);
