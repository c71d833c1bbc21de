/*
 * Makes a fresh P-256 key and an X.509 certificate signed with that same key, and returns both as
 * PEM text. The OpenSSL objects sit in unique_ptr wrappers, so they are freed even when a Check
 * throws halfway. Names, dates and extensions must be set before X509_sign, because the signature
 * covers them. The PEM text goes through memory buffers, so no file is touched.
 */
#include "support/TestCertificate.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testing_support {
namespace {

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void AddExtension(X509* certificate, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    Check(extension != nullptr, "extension");
    // The certificate takes a copy, so the extension still has to be freed here; -1 appends it.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

std::string Text(BIO* bio) {
    char* data = nullptr;
    // The data belongs to the BIO and has no terminating zero, so it is copied by its size while
    // the BIO lives.
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(size));
}

}  // namespace

TestCertificate TestCertificate::SelfSigned(const std::string& name) {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    Certificate certificate(X509_new());
    // The field counts from zero: 2 means version 3, the one that may carry extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1,
                               -1, 0);
    // Issuer equal to subject is what makes it self-signed; the name is copied, so CN must be in
    // it by now.
    X509_set_issuer_name(certificate.get(), subject);
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), NID_subject_alt_name, "DNS:" + name);
    Check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

    Bio certificateText(BIO_new(BIO_s_mem()));
    Bio keyText(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_X509(certificateText.get(), certificate.get()) == 1, "certificate PEM");
    Check(PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    return TestCertificate{Text(certificateText.get()), Text(keyText.get())};
}

}  // namespace testing_support
