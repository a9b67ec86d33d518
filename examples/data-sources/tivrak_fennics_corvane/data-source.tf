# The latest version of a load balancer; set version to read an older one.
data "tivrak_fennics_corvane" "example" {
  origin_id = "storefront_lb"
}

output "data_centers" {
  value = data.tivrak_fennics_corvane.example.data_centers
}
