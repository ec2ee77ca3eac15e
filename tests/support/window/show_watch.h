#pragma once
// Hands the first dialog of a kind that is shown to a driver once it is on
// screen, from inside the dialog's own event loop (a modal dialog's exec()
// returns only after that). A dialog its driver left open is reported and
// closed, with whatever it opened above itself, so that no test waits for
// ever on it.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

#include <functional>
#include <string>

class ShowWatch final : public QObject {
public:
    using Kind = std::function<bool(QDialog&)>;
    using Driver = std::function<void(QDialog&)>;
    using Failure = std::function<void(const std::string&)>;

    // Watches until destroyed or the first dialog of `kind` shows.
    ShowWatch(Kind kind, Driver driver, Failure fail)
        : m_kind(std::move(kind)), m_driver(std::move(driver)), m_fail(std::move(fail))
    {
        qApp->installEventFilter(this);
    }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    ShowWatch(const ShowWatch&) = delete;
    ShowWatch& operator=(const ShowWatch&) = delete;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(object);
        if (!dialog || event->type() != QEvent::Show || !m_driver || !m_kind(*dialog))
            return false;
        QPointer<QDialog> guarded(dialog);
        QMetaObject::invokeMethod(
            dialog,
            [driver = std::move(m_driver), guarded, fail = m_fail] {
                if (guarded)
                    driver(*guarded);
                QMetaObject::invokeMethod(
                    qApp,
                    [guarded, fail] {
                        if (!guarded || !guarded->isVisible())
                            return;
                        fail(std::string("the ") + guarded->metaObject()->className() +
                             " stayed open after its driver");
                        while (QWidget* modal = QApplication::activeModalWidget()) {
                            if (modal == guarded.data())
                                break;
                            modal->close();
                        }
                        guarded->reject();
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        m_driver = nullptr;
        return false;
    }

private:
    Kind m_kind;
    Driver m_driver;
    Failure m_fail;
};
