resource "tivrak_appsec_activations" "example" {
  network = "PRODUCTION"
}
