# What happened to a CA set during one month.
data "tivrak_mtlstruststore_ca_set_activities" "example" {
  name  = "storefront-api-clients"
  start = "2025-03-01T00:00:00Z"
  end   = "2025-04-01T00:00:00Z"
}

output "activities" {
  value = data.tivrak_mtlstruststore_ca_set_activities.example.activities
}
