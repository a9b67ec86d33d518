resource "tivrak_property_activation" "example" {
  network = "PRODUCTION"
}
