resource "tivrak_mtlstruststore_ca_set" "clients" {
  name = "storefront-api-clients"

  certificates = [
    {
      certificate_pem = <<-EOT
      -----BEGIN CERTIFICATE-----
      MIIB+TCCAZ+gAwIBAgIUWtlBdfz66gM07/SNhmZ+eM/9qSEwCgYIKoZIzj0EAwIw
      SjELMAkGA1UEBhMCVVMxFTATBgNVBAoMDEV4YW1wbGUgQ29ycDEkMCIGA1UEAwwb
      RXhhbXBsZSBDb3JwIENsaWVudCBSb290IENBMB4XDTI2MTIyODAxNTI0MloXDTM2
      MTIyNTAxNTI0MlowSjELMAkGA1UEBhMCVVMxFTATBgNVBAoMDEV4YW1wbGUgQ29y
      cDEkMCIGA1UEAwwbRXhhbXBsZSBDb3JwIENsaWVudCBSb290IENBMFkwEwYHKoZI
      zj0CAQYIKoZIzj0DAQcDQgAEnE06wmFlZwuS3tWCQuhZSuoe+bLbWdHq1FqHA2JB
      JQWSYCq/mTbSZOM1HHrdFfU/rTocHhXG2zJGCxqSQ/FBjqNjMGEwHQYDVR0OBBYE
      FCFYzewrScPsW0aslZ6gK1Xiq1vYMB8GA1UdIwQYMBaAFCFYzewrScPsW0aslZ6g
      K1Xiq1vYMA8GA1UdEwEB/wQFMAMBAf8wDgYDVR0PAQH/BAQDAgEGMAoGCCqGSM49
      BAMCA0gAMEUCIQCklpBA8XfD4Knop5K4y9keOZYNFDPMOuvjSKPFGAM6rwIgW7wO
      XSD/WV8/eq5BhVCx3jHGh3NGu55zrPKTPGr7C/U=
      -----END CERTIFICATE-----
      EOT
    },
  ]
}

# Keeps the CA set's latest version active on staging; a new version of the set activates again.
resource "tivrak_mtlstruststore_ca_set_activation" "example" {
  ca_set_id = tivrak_mtlstruststore_ca_set.clients.id
  version   = tivrak_mtlstruststore_ca_set.clients.latest_version
  network   = "STAGING"

  timeouts = {
    create = "2h"
  }
}
