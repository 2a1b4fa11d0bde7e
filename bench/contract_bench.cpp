// Reading a large back-end reply: the big-integer pre-pass alone and the whole decodeContract.
#include "data/dto/contract_json.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
// About `bytes` of a typical paged reply: objects with ids (some beyond 2^53), amounts and texts.
std::string pagedReply(std::size_t bytes) {
    std::string text = R"({"code":0,"msg":"","data":{"total":100000,"list":[)";
    // The size is checked before each record, so the text overshoots `bytes` by up to one record
    // plus the closing brackets.
    for (int i = 0; text.size() < bytes; ++i) {
        if (i) {
            text += ',';
        }
        // The id, about 1.88e18, is far beyond 2^53 (about 9.0e15), while createTime stays below
        // it. The escaped quotes in the name and the twenty digits inside the remark string put
        // digits and quotes where they are not number tokens.
        text += R"({"id":)" + std::to_string(1880000000000000000LL + i) + R"(,"storeId":)" + std::to_string(i % 7) +
                R"(,"name":"皇家幼犬粮 2kg \"试吃装\"","payPrice":)" + std::to_string(1200 + i) +
                R"(,"rate":0.95,"createTime":1765843200000,"remark":"12345678901234567890"})";
    }
    return text + "]}}";
}
} // namespace

static void BM_QuoteLargeIntegers(benchmark::State& state) {
    const std::string text = pagedReply(std::size_t(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(quoteLargeIntegers(text));
    }
    // Counts the real text length, not the requested size, because the reply runs slightly over.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_QuoteLargeIntegers)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

static void BM_DecodeContract(benchmark::State& state) {
    // Built once before the loop, so generating the reply is not timed.
    const std::string text = pagedReply(std::size_t(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeContract(text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
// Replies of about 64 KiB, 1 MiB and 4 MiB show how decoding time grows with size.
BENCHMARK(BM_DecodeContract)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
