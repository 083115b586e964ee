#pragma once

#include <QPointer>

#include <functional>
#include <utility>

// A pane (a widget, a menu) that its owner builds the first time it is
// needed: get() runs the factory once and answers the same pane from then
// on; ifBuilt() answers it only when built, for code that hands a value to
// the panes that exist and must build none. A pane made elsewhere (one
// built with its owner, a test's stand-in) is put in place with fill(), and
// the factory does not run while it lives. A pane that was deleted, or
// dropped with reset(), is built anew by the next get(). Main thread only.
template <class Pane>
class MorrowLazyPane {
public:
    using Factory = std::function<Pane*()>;

    MorrowLazyPane() = default;
    explicit MorrowLazyPane(Factory factory)
        : m_factory(std::move(factory))
    {
    }

    void setFactory(Factory factory) { m_factory = std::move(factory); }

    Pane* get()
    {
        if (!m_pane && m_factory)
            m_pane = m_factory();
        return m_pane;
    }
    Pane* ifBuilt() const { return m_pane; }
    bool isBuilt() const { return !m_pane.isNull(); }
    void fill(Pane* pane) { m_pane = pane; }
    // Forgets the pane and answers it; its parent still owns it.
    Pane* reset()
    {
        Pane* pane = m_pane;
        m_pane.clear();
        return pane;
    }

private:
    Factory m_factory;
    QPointer<Pane> m_pane;
};
