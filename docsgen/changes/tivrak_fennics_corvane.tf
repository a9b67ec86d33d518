resource "tivrak_fennics_corvane" "example" {
  data_centers {
    country = "CA"
  }
  data_centers {
    country = "GB"
  }
  liveness_settings {
    protocol = "HTTP"
  }
}
