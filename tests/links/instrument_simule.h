/*
 * Plays the device end of the HID transport for the link tests. A test sets presence, report
 * lengths and answers, then builds a link; the link's channels append what they write to ecrits
 * and take input from a_lire, first in, first out. One mutex guards this traffic, and one
 * condition variable wakes the threads waiting in a read or in attend(). Channels keep a reference
 * to the instrument, so it must outlive the link. Set capacites before a link is built, because it
 * is read without the lock.
 */
#pragma once
// A simulated instrument behind the HID transport: it keeps the output
// reports written to it, hands queued input reports to readers, and can be
// plugged in and out. Waits are on its condition variable, never sleeps.

#include "links/instrument/transport_hid.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <mutex>

class InstrumentSimule final : public TransportHid {
public:
    std::optional<std::string> cherche(std::uint16_t vendeur, std::uint16_t produit) override
    {
        std::lock_guard lock(m_mutex);
        if (!present || vendeur != 0x0860 || produit != 0x0010)
            return std::nullopt;
        return std::string("/dev/hidraw7");
    }
    std::unique_ptr<CanalHid> ouvre(const std::string& chemin) override
    {
        std::lock_guard lock(m_mutex);
        if (!present || chemin != "/dev/hidraw7")
            return nullptr;
        ++canaux_ouverts;
        return std::make_unique<Canal>(*this);
    }
    CapacitesHid lit_capacites(const std::string&) override { return capacites; }

    void branche(bool oui)
    {
        std::lock_guard lock(m_mutex);
        present = oui;
        m_cv.notify_all();
    }
    void envoie(const std::string& texte)
    {
        std::lock_guard lock(m_mutex);
        a_lire.push_back(rapport_entree(texte));
        m_cv.notify_all();
    }
    std::vector<std::vector<std::uint8_t>> ecrits_()
    {
        std::lock_guard lock(m_mutex);
        return ecrits;
    }
    void efface_ecrits()
    {
        std::lock_guard lock(m_mutex);
        ecrits.clear();
    }
    // Waits (up to 10 s) until `condition` holds, under the lock.
    bool attend(const std::function<bool()>& condition)
    {
        // The condition must read the fields directly, since a method that locks m_mutex again,
        // such as ecrits_(), would block.
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), condition);
    }
    void signale()
    {
        // Taking the lock before waking keeps the signal from falling between a waiter's check and
        // its sleep, where it would be lost.
        std::lock_guard lock(m_mutex);
        m_cv.notify_all();
    }

    CapacitesHid capacites;
    bool present = true;
    // What the instrument answers to a command (its three letters), queued
    // for the readers as soon as the command is written.
    std::map<std::string, std::vector<std::string>> reponses;
    std::vector<std::vector<std::uint8_t>> ecrits;
    std::deque<std::vector<std::uint8_t>> a_lire;
    int canaux_ouverts = 0;
    int canaux_fermes = 0;
    // Channels read from and not yet closed: the link's running reader.
    int lecteurs = 0;
    std::chrono::milliseconds plus_longue_attente{0};

private:
    class Canal final : public CanalHid {
    public:
        explicit Canal(InstrumentSimule& s) : m_s(s) {}
        ~Canal() override
        {
            std::lock_guard lock(m_s.m_mutex);
            ++m_s.canaux_fermes;
            if (m_lu)
                --m_s.lecteurs;
            m_s.m_cv.notify_all();
        }
        bool ecrit(const std::vector<std::uint8_t>& rapport, std::chrono::milliseconds) override
        {
            std::lock_guard lock(m_s.m_mutex);
            if (!m_s.present)
                return false;
            m_s.ecrits.push_back(rapport);
            // The key is bytes 1 to 3, after the report number. A shorter report has no complete
            // command and gets no answer.
            if (rapport.size() >= 4)
                if (const auto r = m_s.reponses.find(std::string(rapport.begin() + 1, rapport.begin() + 4));
                    r != m_s.reponses.end())
                    for (const std::string& texte : r->second)
                        m_s.a_lire.push_back(m_s.rapport_entree(texte));
            m_s.m_cv.notify_all();
            return true;
        }
        LectureHid lit(std::vector<std::uint8_t>& rapport, std::chrono::milliseconds limite) override
        {
            std::unique_lock lock(m_s.m_mutex);
            // Counted at the first read, so a channel used for writing alone never counts as a
            // reader.
            if (!m_lu) {
                m_lu = true;
                ++m_s.lecteurs;
                m_s.m_cv.notify_all();
            }
            m_s.plus_longue_attente = std::max(m_s.plus_longue_attente, limite);
            m_s.m_cv.wait_for(lock, limite, [this] { return !m_s.a_lire.empty() || !m_s.present; });
            // Absence is checked before the queue, so input still waiting at unplugging is not
            // delivered.
            if (!m_s.present)
                return LectureHid::deconnecte;
            if (m_s.a_lire.empty())
                return LectureHid::rien;
            auto suivant = std::move(m_s.a_lire.front());
            m_s.a_lire.pop_front();
            // A reader's buffer shorter than the report gets its beginning; in a longer one the
            // bytes past the report stay as they were.
            std::copy_n(suivant.begin(), std::min(suivant.size(), rapport.size()), rapport.begin());
            return LectureHid::rapport;
        }

    private:
        InstrumentSimule& m_s;
        bool m_lu = false;
    };

    // Byte 0 stays 0 as the report number and the text is cut to the rest, 64 characters for a
    // length of 65.
    std::vector<std::uint8_t> rapport_entree(const std::string& texte) const
    {
        std::vector<std::uint8_t> rapport(static_cast<std::size_t>(capacites.longueur_entree), 0);
        std::copy_n(texte.begin(), std::min(texte.size(), rapport.size() - 1), rapport.begin() + 1);
        return rapport;
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
};
