#include "app/dialogue_compte_reglages.h"

#include "platform/ui/dialogs/windows_account_dialog.h"

namespace {

class DialogueCompteSysteme final : public DialogueCompteReglages {
public:
    void demande(CString& utilisateur, CString& domaine) override
    {
        // The answer is not examined: a closed dialog leaves both as they were.
        CDialogSaisieUtilisateurWindowsReglagesLecture dialogue({utilisateur, domaine});
        dialogue.DoModal();
    }
};

} // namespace

DialogueCompteReglages& dialogue_compte_reglages()
{
    static DialogueCompteSysteme dialogue;
    return dialogue;
}
