/*
 * Encodes a mono buffer in memory to an Ogg Vorbis file in one call. Samples go in chunks to the
 * Vorbis analysis state, which yields blocks; each block becomes packets, and the Ogg stream
 * gathers packets into pages for writing. The three header packets must go through before any
 * audio.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace audiogen {

std::string writeOgg(const std::string& path, const Buffer& samples, float quality) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return "cannot write " + path;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
        std::fclose(out);
        vorbis_info_clear(&vi);
        return "the Vorbis encoder refuses quality " + std::to_string(quality);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "haulage audiogen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // Ogg streams usually take a random serial; it is stored in every page, so a varying one would
    // change the bytes.
    ogg_stream_init(&os, 20261224);  // fixed serial: the same input gives the same file

    auto writePage = [&](const ogg_page& page) {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces out the part-filled page, so audio starts on a fresh page as Vorbis
    // requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) writePage(page);

    constexpr std::size_t kChunk = 1024;
    bool eos = false;
    for (std::size_t at = 0; !eos;) {
        // 2500 samples give chunks of 1024, 1024 and 452, then 0, which tells the encoder the
        // input has ended.
        const std::size_t n = std::min(kChunk, samples.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) buffer[0][i] = std::clamp(samples[at + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here because the bitrate manager hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // Ends the loop even if no page carried the end mark.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &page) != 0) writePage(page);
            eos = true;
        }
    }
    // The info goes last because the analysis state points to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(out) == 0 ? "" : "cannot finish " + path;
}

}  // namespace audiogen
