#pragma once

#include <cstddef>
#include <memory>

namespace analysis {

/// Values left uninitialised when made, so that a large buffer costs nothing until it is written: its pages
/// are touched by the loops that fill it, which look at a stop request as they go, rather than all at once by
/// one fill that nothing can stop.
template <typename Value> class RowBuffer {
public:
    void allocate(std::size_t count)
    {
        m_values.reset(new Value[count]);
        m_size = count;
    }
    Value *data() { return m_values.get(); }
    const Value *data() const { return m_values.get(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    std::unique_ptr<Value[]> m_values;
    std::size_t m_size = 0;
};

} // namespace analysis
