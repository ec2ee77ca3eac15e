#pragma once
// GuardedPtr<T>: a non-owning pointer that reads null once its object is
// destroyed, for objects that delete themselves or are deleted by someone
// else. The object derives from Guarded; a copy of it is a new object with
// its own guard.

#include <memory>

class Guarded {
public:
    Guarded() = default;
    Guarded(const Guarded&) : Guarded() {}
    Guarded& operator=(const Guarded&) { return *this; }

protected:
    ~Guarded() = default;

private:
    template <class T>
    friend class GuardedPtr;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

template <class T>
class GuardedPtr {
public:
    GuardedPtr() = default;
    GuardedPtr(T* object) : m_object(object)
    {
        if (object)
            m_alive = static_cast<const Guarded*>(object)->m_alive;
    }

    T* get() const { return m_alive.expired() ? nullptr : m_object; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = GuardedPtr(); }

private:
    T* m_object = nullptr;
    std::weak_ptr<const bool> m_alive;
};
