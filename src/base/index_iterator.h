// An iterator over what is read by index and given by value (a packed tag, an
// entity's address) rather than kept as objects to point at: a random-access
// iterator as C++20 ranges see it, and one read once as classic iterators are.
#pragma once

#include <compare>
#include <cstddef>
#include <iterator>

namespace base {

template <class Container, class Value>
class IndexIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using iterator_concept = std::random_access_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using reference = Value;
  using pointer = void;

  IndexIterator() = default;
  IndexIterator(const Container* container, std::size_t i) : container_(container), i_(i) {}
  Value operator*() const { return (*container_)[i_]; }
  Value operator[](difference_type n) const { return (*container_)[i_ + static_cast<std::size_t>(n)]; }
  IndexIterator& operator++() { return ++i_, *this; }
  IndexIterator operator++(int) { return {container_, i_++}; }
  IndexIterator& operator--() { return --i_, *this; }
  IndexIterator operator--(int) { return {container_, i_--}; }
  IndexIterator& operator+=(difference_type n) { return i_ += static_cast<std::size_t>(n), *this; }
  IndexIterator& operator-=(difference_type n) { return i_ -= static_cast<std::size_t>(n), *this; }
  friend IndexIterator operator+(IndexIterator it, difference_type n) { return it += n; }
  friend IndexIterator operator+(difference_type n, IndexIterator it) { return it += n; }
  friend IndexIterator operator-(IndexIterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const IndexIterator& a, const IndexIterator& b) {
    return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
  }
  friend bool operator==(const IndexIterator& a, const IndexIterator& b) { return a.i_ == b.i_; }
  friend auto operator<=>(const IndexIterator& a, const IndexIterator& b) { return a.i_ <=> b.i_; }

 private:
  const Container* container_ = nullptr;
  std::size_t i_ = 0;
};

}  // namespace base
