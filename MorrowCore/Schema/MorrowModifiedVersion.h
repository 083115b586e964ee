#pragma once

#include <memory>

// The edited copy of a table-designer model. A model loaded from the catalogue
// stays as loaded and the designer edits a copy held here; a model the
// designer adds is its own edited copy (kept as a flag, not a reference to
// itself, so copying never recurses and the model never owns itself).
// Model derives from std::enable_shared_from_this and has copy().
template <typename Model>
class MorrowModifiedVersion {
public:
    std::shared_ptr<Model> get(const Model& self) const
    {
        return m_isSelf ? std::const_pointer_cast<Model>(self.weak_from_this().lock()) : m_other;
    }
    void set(const Model& self, const std::shared_ptr<Model>& value)
    {
        m_isSelf = value.get() == &self;
        m_other = m_isSelf ? nullptr : value;
    }
    // The copy's edited copy: itself again, or a copy of the other one.
    void copyInto(MorrowModifiedVersion& target) const
    {
        target.m_isSelf = m_isSelf;
        target.m_other = m_other ? m_other->copy() : nullptr;
    }

private:
    bool m_isSelf = false;
    std::shared_ptr<Model> m_other;
};
