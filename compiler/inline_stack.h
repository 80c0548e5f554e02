// A stack whose first N entries live inside it: the compiler's walks keep a
// few entries nearly every time (a declaration's pending tasks, a call's
// arguments) and were a heap allocation and a copy or two each.
#pragma once
#include <cstddef>
#include <vector>

namespace q9cc {

template <class T, size_t N> class InlineStack {
public:
    void push_back(const T& v)
    {
        if (size_ < N) inline_[size_] = v;
        else spill_.push_back(v);
        ++size_;
    }
    T& back() { return (*this)[size_ - 1]; }
    void pop_back()
    {
        if (size_ > N) spill_.pop_back();
        --size_;
    }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return i < N ? inline_[i] : spill_[i - N]; }

private:
    T inline_[N];  // only entries below size_ are read
    std::vector<T> spill_;
    size_t size_ = 0;
};

}  // namespace q9cc
