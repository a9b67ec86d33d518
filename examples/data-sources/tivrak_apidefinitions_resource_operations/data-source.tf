# The active operations of the API's /login resource.
data "tivrak_apidefinitions_resource_operations" "example" {
  api_id        = 123456
  resource_path = "/login"
}

output "login_operations" {
  value = data.tivrak_apidefinitions_resource_operations.example.resource_operations
}
