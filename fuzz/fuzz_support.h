#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

// A copy of some bytes in a heap block of exactly their size, so that AddressSanitizer reports a
// read of even one byte past the end. A std::string would not do: its spare capacity and its
// terminating NUL are readable.
class HeapBytes {
public:
    explicit HeapBytes(std::string_view bytes) : size_(bytes.size()), data_(new char[bytes.size()])
    {
        if (size_ > 0) std::memcpy(data_.get(), bytes.data(), size_);
    }
    std::string_view view() const { return {data_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<char[]> data_;
};

// A broken property ends the run like a sanitizer report: libFuzzer keeps the input as a crash.
inline void require(bool holds, const char* property)
{
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// Reads the input front to back; bytes past its end read as 0, so every input has a meaning.
class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    unsigned char next() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string_view rest() const
    {
        return {reinterpret_cast<const char*>(data_) + pos_, size_ - pos_};
    }
    std::size_t remaining() const { return size_ - pos_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
