// SPDX-License-Identifier: MIT
#pragma once

#include "support/fake_service.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace vorlith::testing {

/// Makes a fresh key and a self-signed certificate for `host` (127.0.0.1 unless named), valid for a day,
/// and writes both as PEM files into `folder`. The certificate is its own authority: trusting its file
/// trusts the fake.
inline TlsFiles make_self_signed(const std::filesystem::path& folder, const std::string& host = "127.0.0.1") {
    // Both objects are owned by smart pointers, so each throw below still frees them; the OpenSSL
    // calls only borrow the raw pointers.
    const std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const std::unique_ptr<X509, void (*)(X509*)> certificate(X509_new(), X509_free);
    if (!key || !certificate) {
        throw std::runtime_error("cannot make a key and a certificate");
    }
    // The version field counts from zero: 2 means X.509 version 3, the one that allows the
    // extensions added below.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Starting 60 seconds in the past keeps the certificate valid for a clock that runs slightly
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 60 * 60);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()),
                               -1, -1, 0);
    // An issuer equal to the subject is what makes the certificate self-issued, so the subject
    // name must be filled in before this.
    X509_set_issuer_name(certificate.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    const bool is_address = host.find_first_not_of("0123456789.") == std::string::npos;
    const std::string alt_name = (is_address ? "IP:" : "DNS:") + host;
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, alt_name.c_str()},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        // The certificate takes a copy, appended at the end by -1, so the extension made here must
        // still be freed.
        X509_add_ext(certificate.get(), extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signing comes last because the signature covers every field and extension set above.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) {
        throw std::runtime_error("cannot sign the certificate");
    }
    const TlsFiles files{(folder / "certificate.pem").string(), (folder / "key.pem").string()};
    std::FILE* out = std::fopen(files.certificate.c_str(), "w");
    PEM_write_X509(out, certificate.get());
    std::fclose(out);
    out = std::fopen(files.private_key.c_str(), "w");
    // No cipher is given, so the key is written unencrypted and can be loaded without a
    // passphrase.
    PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    return files;
}

} // namespace vorlith::testing
