# OCSP stapling's other setting: "on", "off" or "not-set".
resource "tivrak_harlo_dv_enrollment" "example" {
  network_configuration {
    ocsp_stapling = "off"
  }
}
