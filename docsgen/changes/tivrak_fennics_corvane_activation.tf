resource "tivrak_fennics_corvane_activation" "example" {
  network = "PRODUCTION"
}
