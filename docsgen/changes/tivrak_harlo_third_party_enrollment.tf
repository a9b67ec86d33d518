# OCSP stapling's other setting: "on", "off" or "not-set".
resource "tivrak_harlo_third_party_enrollment" "example" {
  network_configuration {
    ocsp_stapling = "off"
  }
  # A chain Let's Encrypt offers, which a third-party enrollment's CSR does not take.
  csr {
    preferred_trust_chain = "ISRG Root X1"
  }
}
